// The reading of a page's marks file, which anyone may have edited or damaged.
#include <cmath>
#include <cstdlib>

#include <QByteArray>

#include "storyboard/sidecar.h"

using namespace quadlift;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MarksRead read = parse_marks(bytes);
    if (read.marks.has_value() == !read.problem.isEmpty()) std::abort();
    if (!read.marks) return 0;
    const SavedMarks& marks = *read.marks;
    if (marks.panels.size() > most_saved_panels) std::abort();
    if (marks.page_size.width < 1 || marks.page_size.height < 1) std::abort();
    // What is read is written back the same, and lands on the page at its width.
    const MarksRead again = parse_marks(marks_json(marks));
    if (!again.marks || !(*again.marks == marks)) std::abort();
    const cv::Size working = working_size_for(marks.page_size, marks.working_width);
    if (working.width < 1 || working.height < 0) std::abort();
    for (const Panel& panel : to_working_pixels(marks.panels, marks.page_size, working))
        for (const cv::Point& corner : panel.box)
            if (corner.x < 0 || corner.y < 0 || corner.x >= working.width || corner.y >= working.height) std::abort();
    return 0;
}
