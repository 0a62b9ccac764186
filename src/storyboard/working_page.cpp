#include "storyboard/working_page.h"

#include <stdexcept>

#include "intake/read_page.h"
#include "intake/rescale.h"

namespace quadlift {

WorkingPage working_page_from(const cv::Mat& decoded, std::int64_t width,
                              const std::optional<ColourSettings>& colours) {
    WorkingPage working;
    working.decoded_size = decoded.size();
    try {
        working.original = rescale_to_width(decoded, width);
        working.adjusted = colours ? adjust_colours(working.original, *colours) : working.original;
    } catch (const std::exception& e) {
        working = WorkingPage{};
        working.unreadable = QString::fromUtf8(e.what());
    }
    return working;
}

WorkingPage make_working_page(const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours) {
    ReadPage read = read_page(path);
    if (read.page.empty()) {
        WorkingPage none;
        none.unreadable = read.reason;
        return none;
    }
    return working_page_from(read.page, width, colours);
}

}  // namespace quadlift

namespace quadlift {

WorkingPage make_shown_page(const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours) {
    WorkingPage page = make_working_page(path, width, colours);
    if (!page.adjusted.empty()) {
        page.reduced.set(page.adjusted);
        page.reduced.level_for(1.0 / 32, nullptr);
    }
    return page;
}

}  // namespace quadlift
