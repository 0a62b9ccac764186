#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <opencv2/core.hpp>

#include "adjust/colour_adjust.h"
#include "shapes/panel.h"

namespace quadlift {

// One page to export, with its marks.
struct ExportPage {
    int index = 0;  // in the storyboard
    QString path;
    QString name;
    Panels panels;
    std::optional<ColourSettings> colours;
    cv::Mat working;  // the adjusted working page when already in memory, else made from the file
};

struct ExportSettings {
    std::int64_t width = 7000;
    std::string mode = "1080 tall";
    QString directory;
    QString base_name;
    std::int64_t first = 1;  // the number of the first file
};

struct ExportReport {
    std::int64_t written = 0;
    int pages = 0;  // pages with at least one file written
    std::optional<QString> first_failure;  // "{file}: {reason}" or "{page}: {reason}"
    bool stopped = false;  // asked to stop before the end
};

// Writes every page's panels in page order, numbered on from the first
// number, each page's files exactly as exporting the page alone with that
// start number writes them. `stop` is looked at before each file; `on_page`
// is called with a page's storyboard index as its work starts. The next page
// is decoded while this one is straightened and encoded, both on all cores.
ExportReport export_pages(std::vector<ExportPage> pages, const ExportSettings& settings,
                          const std::atomic<bool>& stop, const std::function<void(int)>& on_page);

// The number of panels the pages hold.
std::int64_t panel_total(const std::vector<ExportPage>& pages);

}  // namespace quadlift
