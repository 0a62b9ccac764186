#include "storyboard/page_finding.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "intake/read_page.h"
#include "intake/rescale.h"
#include "shapes/unsure_panels.h"
#include "storyboard/panel_finder.h"

namespace quadlift {

cv::Size working_size_of(cv::Size decoded, std::int64_t width) {
    return {static_cast<int>(width), static_cast<int>(rescaled_height(decoded, width))};
}

cv::Mat make_thumbnail(const cv::Mat& page) {
    // Capped at 1, so a small page is not enlarged; 4000 by 3000 gives 0.05 and a picture of 200
    // by 150.
    const double scale = std::min(1.0, static_cast<double>(thumbnail_side) / std::max(page.cols, page.rows));
    // A long strip keeps at least one pixel each way: at 10000 by 20 the height comes to 0.4 and
    // would round to 0.
    const cv::Size size(std::max(1, static_cast<int>(std::lround(page.cols * scale))),
                        std::max(1, static_cast<int>(std::lround(page.rows * scale))));
    cv::Mat thumbnail;
    cv::resize(page, thumbnail, size, 0, 0, cv::INTER_AREA);
    return thumbnail;
}

PageFindings find_on_page(const QString& path, std::int64_t width) {
    PageFindings findings;
    const ReadPage read = read_page(path);
    if (read.page.empty()) {
        findings.unreadable = read.reason;
        return findings;
    }
    if (const auto refusal = rescale_refusal(read.page.size(), width, available_memory_bytes())) {
        findings.unreadable = QString::fromStdString(*refusal);
        return findings;
    }
    findings.working_size = working_size_of(read.page.size(), width);
    findings.page_size = read.page.size();
    findings.thumbnail = make_thumbnail(read.page);
    const PanelFindings found = window_finder()(read.page);
    findings.panels = working_panels(found.panels, read.page.size(), findings.working_size);
    // The finder's indices fit here because working_panels keeps one panel for each outline, in
    // the same order.
    flag_unsure(findings.panels, found.unsure);
    findings.may_miss = found.may_miss;
    return findings;
}

}  // namespace quadlift
