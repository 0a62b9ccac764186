/*
 * Writes the panels of a list of pages as numbered files, one page after another. A page's working
 * image, taken from memory or made from its decoded file, goes through panel_jpegs and then to the
 * folder. A single future carries the decoded page: read_ahead fills it and the page loop takes
 * from it, so both must agree on which pages lack an image. A failure is noted and the run goes
 * on; a raised stop flag ends it.
 */
#include "storyboard/export_pages.h"

#include <future>

#include <QDir>

#include "export/numbering.h"
#include "export/panel_files.h"
#include "export/panel_jpegs.h"
#include "export/working_image.h"
#include "intake/read_page.h"

namespace quadlift {

namespace {

void note_failure(ExportReport& report, const QString& what) {
    if (!report.first_failure) report.first_failure = what;
}

}  // namespace

std::int64_t panel_total(const std::vector<ExportPage>& pages) {
    std::int64_t total = 0;
    for (const ExportPage& page : pages) total += static_cast<std::int64_t>(page.panels.size());
    return total;
}

ExportReport export_pages(std::vector<ExportPage> pages, const ExportSettings& settings,
                          const std::atomic<bool>& stop, const std::function<void(int)>& on_page) {
    ExportReport report;
    const QDir folder(settings.directory);
    const std::string base = settings.base_name.toStdString();
    std::int64_t number = settings.first;

    // Pages not in memory are decoded one ahead, so that only one decoded page waits at a time.
    std::future<ReadPage> next_read;
    // Starts decoding the first page at or after `from` that has no working image; with none left,
    // next_read is not touched.
    auto read_ahead = [&](std::size_t from) {
        for (std::size_t k = from; k < pages.size(); ++k) {
            if (!pages[k].working.empty()) continue;
            next_read = std::async(std::launch::async, [path = pages[k].path] { return read_page(path); });
            return;
        }
    };
    read_ahead(0);
    // The working image of each page read here, made in the last one's pixels.
    cv::Mat working_pixels;

    for (ExportPage& page : pages) {
        if (stop) {
            report.stopped = true;
            break;
        }
        if (on_page) on_page(page.index);
        cv::Mat working = std::move(page.working);
        if (working.empty()) {
            const ReadPage read = next_read.get();
            std::optional<std::string> why;
            // `why` is set only when the page was decoded but its working image could not be made,
            // so the message below may read it whenever read.page is not empty.
            if (read.page.empty() || (why = make_working_image(read.page, settings.width, page.colours, working_pixels)))
                note_failure(report, page.name + QStringLiteral(": cannot read: ") +
                                         (read.page.empty() ? read.reason : QString::fromStdString(*why)));
            else
                working = working_pixels;
        }
        // Starts after this page, whose own image has been moved out and would look missing. It
        // must also follow the get() above, which needs the future still holding this page.
        read_ahead(static_cast<std::size_t>(&page - pages.data()) + 1);

        std::vector<std::optional<PanelJpeg>> jpegs;
        if (!working.empty()) jpegs = panel_jpegs(page.panels, working, settings.mode);

        bool wrote_any = false;
        // The number moves on for panels that fail too: if the first page has three panels and
        // cannot be read, numbering from 1, the next page starts at 4.
        for (std::size_t i = 0; i < page.panels.size(); ++i, ++number) {
            if (stop) {
                report.stopped = true;
                break;
            }
            const QString name = QString::fromStdString(panel_file_name(base, number));
            if (i >= jpegs.size()) continue;  // the page could not be read
            if (!jpegs[i] || jpegs[i]->bytes.empty()) {
                note_failure(report, QStringLiteral("%1: panel %2 of %3 cannot be converted")
                                         .arg(name).arg(i + 1).arg(page.name));
                continue;
            }
            if (const auto failure = write_file_bytes(jpegs[i]->bytes, folder.filePath(name))) {
                note_failure(report, name + QStringLiteral(": ") + *failure);
                continue;
            }
            ++report.written;
            wrote_any = true;
        }
        // Counted before the stop test, so a page cut short still counts once one of its files is
        // written.
        if (wrote_any) ++report.pages;
        if (report.stopped) break;
    }
    // A read still under way is waited for by the future's destructor.
    return report;
}

}  // namespace quadlift
