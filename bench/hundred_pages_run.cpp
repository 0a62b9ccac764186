// A long storyboard on the real window, offscreen: N phone photographs of
// 3000 x 4243 pixels, about 5 MB each, every one with its marks saved beside
// it, opened at width 7000. Measures the time to the page list and the first
// page, the window's answer to clicks while the marks are read and the pages
// decoded, Page Down and Page Up once the neighbours are prepared, a jump from
// the list, and the peak resident memory over opening, stepping through every
// page both ways and exporting every panel.
// `hundred_pages_run [PAGES]` (100 by default).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include "cli/storyboard_pages.h"
#include "pages/storyboard_flow.h"
#include "shapes/memory_reuse.h"
#include "storyboard/sidecar_file.h"
#include "support/ui_support.h"
#include "window_run.h"
#include "view/image_label.h"

using namespace quadlift;
using namespace quadlift::testing;
using namespace quadlift::bench;

namespace {

void line(const char* what, double ms, const std::string& more = {}) {
    std::printf("%-46s %9.1f ms   now %5ld MB, peak %5ld MB  %s\n", what, ms, resident_mb(), peak_resident_mb(),
                more.c_str());
    std::fflush(stdout);
}

struct Spread {
    double median = 0, worst = 0;
    std::size_t count = 0;
};

Spread spread_of(std::vector<double> times) {
    if (times.empty()) return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back(), times.size()};
}

std::string spread_text(const Spread& s) {
    char text[96];
    std::snprintf(text, sizeof text, "median %.1f ms, worst %.1f ms (%zu)", s.median, s.worst, s.count);
    return text;
}

// The longest time the window's event loop went without turning, sampled by a
// timer every 5 ms while alive.
class LoopWatch {
public:
    LoopWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            gaps_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
            if (gaps_.back() > 40) longest_.emplace_back(std::chrono::duration<double, std::milli>(last_ - first_).count(), gaps_.back());
            last_ = now;
        });
        last_ = first_ = Clock::now();
        timer_.start();
    }
    Spread gaps() const { return spread_of(gaps_); }
    // Each pause over 40 ms: when it began, after the watch started, and how long it was.
    std::string long_pauses() const {
        std::string text;
        for (const auto& [at, gap] : longest_) text += std::to_string(std::lround(gap)) + " ms at " + std::to_string(std::lround(at)) + " ms; ";
        return text;
    }

private:
    QTimer timer_;
    Clock::time_point first_, last_;
    std::vector<double> gaps_;
    std::vector<std::pair<double, double>> longest_;
};

// Twelve frames, 3 x 4, over paper with the grain of a phone photograph: the
// JPEG at quality 95 comes to about 5 MB.
std::vector<uchar> photograph(int variant) {
    cv::Mat page = storyboard_page(3, 4, {3000 - variant * 2, 4243}).image;
    cv::Mat grain(page.size(), CV_16SC3);
    cv::theRNG().state = 12345 + variant;
    cv::randn(grain, cv::Scalar::all(0), cv::Scalar::all(10));
    cv::Mat noisy;
    cv::add(page, grain, noisy, cv::noArray(), CV_8UC3);
    std::vector<uchar> bytes;
    cv::imencode(".jpg", noisy, bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
    return bytes;
}

// Marks of the twelve frames, as a user who checked the page would have saved them.
SavedMarks marks_of(const QString& path, cv::Size size) {
    const StoryboardPage layout = storyboard_page(3, 4, size);
    SavedMarks marks;
    marks.file_name = QFileInfo(path).fileName();
    marks.identity = *identify_page(path);
    marks.page_size = size;
    marks.working_width = 7000;
    marks.checked = true;
    for (const cv::Rect& frame : layout.frames)
        marks.panels.push_back({cv::Point2d(frame.x, frame.y), cv::Point2d(frame.br().x, frame.y),
                                cv::Point2d(frame.br().x, frame.br().y), cv::Point2d(frame.x, frame.br().y)});
    return marks;
}

// Writes the pages: a few photographs, each page's bytes made its own by a
// comment after the end of the picture, which decoders pass over.
QStringList write_pages(const QString& folder, int count) {
    constexpr int variants = 3;
    std::vector<std::vector<uchar>> photos;
    for (int v = 0; v < variants; ++v) photos.push_back(photograph(v));
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QString("page%1.jpg").arg(i + 1, 3, 10, QChar('0')));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const std::vector<uchar>& photo = photos[static_cast<std::size_t>(i % variants)];
        file.write(reinterpret_cast<const char*>(photo.data()), static_cast<qint64>(photo.size()));
        file.write(QByteArray("page ") + QByteArray::number(i + 1));
        file.close();
        write_marks(path, marks_of(path, {3000 - (i % variants) * 2, 4243}));
        paths << path;
    }
    std::printf("%d pages of 3000 x 4243 written, %.1f MB each, with their marks\n", count,
                static_cast<double>(QFileInfo(paths[0]).size()) / (1 << 20));
    return paths;
}

// A corner click on the page through the whole event path (press, release),
// then undone: what a user feels.
Spread view_clicks(AppUnderTest& t, const std::function<bool()>& go_on, int most) {
    std::vector<double> times;
    while (go_on() && static_cast<int>(times.size()) < most) {
        const QPoint at = t.view_position_of({3500, 9000});
        const auto start = Clock::now();
        QTest::mouseClick(t.app->image_label, Qt::LeftButton, {}, at);
        times.push_back(ms_since(start));
        t.app->undo_mark_change();
        QTest::qWait(20);
    }
    return spread_of(times);
}

// A click on a page list item, timed to the quick picture shown.
double list_click(AppUnderTest& t, int row) {
    auto* list = t.root->findChild<QListWidget*>(QStringLiteral("page_list"));
    list->scrollToItem(list->item(row));
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    const auto start = Clock::now();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    quadlift::reuse_freed_memory();  // as the program itself runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int page_count = argc > 1 ? std::max(4, std::atoi(argv[1])) : 100;
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    AppUnderTest t;
    t.root->resize(1400, 1000);
    const QStringList pages = write_pages(t.folder.path(), page_count);
    std::printf("peak %ld MB before opening\n", peak_resident_mb());
    StoryboardFlow& story = t.app->storyboard();
    const Storyboard& model = story.model();

    // Open: the list and a quick picture of the first page, then the page itself.
    auto start = Clock::now();
    t.dialogs->file_lists.push_back(pages);
    answer_width_dialog({QStringLiteral("7000")});
    auto watch = std::make_unique<LoopWatch>();
    {
        StdoutCapture quiet;
        t.app->load_image();
    }
    auto* list = t.root->findChild<QListWidget*>(QStringLiteral("page_list"));
    line("open: list shown, first page's picture", ms_since(start),
         std::to_string(list ? list->count() : 0) + " items");
    wait_until([&] { return story.page_ready(); });
    line("open: first page ready to mark", ms_since(start), std::to_string(t.app->panels.size()) + " panels");

    // Shortcuts work in the active window; the width dialog may have left none active.
    t.root->activateWindow();
    if (!QTest::qWaitForWindowActive(t.root.get())) {
        std::printf("the window did not become active\n");
        return 1;
    }
    const Spread while_reading = view_clicks(t, [&] { return model.looking_up(); }, 200);
    line("click on the page while marks are read", while_reading.median, spread_text(while_reading));
    wait_until([&] { return !model.looking_up(); });
    line("every page's marks read", ms_since(start));
    const Spread while_finding = view_clicks(t, [&] { return model.finding_page() >= 0; }, 40);
    line("click on the page while pages are decoded", while_finding.median, spread_text(while_finding));
    wait_until([&] { return model.finding_page() < 0 && !model.looking_up(); });
    line("every page decoded for its picture", ms_since(start));
    std::printf("%-46s %s\n", "event loop pauses, open to here", spread_text(watch->gaps()).c_str());
    std::printf("%-46s %s\n", "  the longest", watch->long_pauses().c_str());
    watch.reset();

    // Down through every page, then up again, each once its neighbours are there.
    std::vector<double> downs, ups;
    auto step = [&](Qt::Key key, int to, std::vector<double>& times) {
        wait_until([&] { return model.prepared(to); });
        const auto at = Clock::now();
        QTest::keyClick(t.root.get(), key);
        times.push_back(ms_since(at));
        if (model.shown() != to || !story.page_ready()) {
            std::printf("%s did not show page %d at once\n", key == Qt::Key_PageDown ? "Page Down" : "Page Up", to + 1);
            std::exit(1);
        }
    };
    for (int i = 1; i < page_count; ++i) step(Qt::Key_PageDown, i, downs);
    const Spread down = spread_of(downs);
    line("Page Down, neighbours prepared", down.median, spread_text(down));
    for (int i = page_count - 2; i >= 0; --i) step(Qt::Key_PageUp, i, ups);
    const Spread up = spread_of(ups);
    line("Page Up, neighbours prepared", up.median, spread_text(up));

    // A jump from the list to a page nobody prepared.
    const int far = page_count / 2;
    const double jump = list_click(t, far);
    line("list click: far page's picture shown", jump, model.shown() == far ? "" : "(not shown)");
    start = Clock::now();
    wait_until([&] { return story.page_ready(); });
    line("list click: far page ready to mark", jump + ms_since(start));

    QTemporaryDir out;
    on_next_modal([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(out.path());
        find_button(d, QStringLiteral("Run"))->click();
    });
    start = Clock::now();
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    wait_until([&] { return !story.exporting(); });
    line("export every panel", ms_since(start), std::to_string(QDir(out.path()).entryList(QDir::Files).size()) + " files");
    std::printf("status: %s\n", t.status().toStdString().c_str());
    std::printf("peak resident memory: %ld MB\n", peak_resident_mb());
    qunsetenv("XDG_DATA_HOME");
    return 0;
}
