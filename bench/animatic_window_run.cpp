// The animatic window on a twenty-page storyboard of twelve panels each (240
// panels), offscreen: the time until it shows, typing holds while the
// thumbnails are made, how late each panel comes on over a play of short
// holds on the wall clock, and the memory the window adds.
// `animatic_window_run [PAGES] [PLAYED PANELS]` (20 and 48 by default).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "animatic/hold_notation.h"
#include "cli/storyboard_pages.h"
#include "pages/animatic_launcher.h"
#include "pages/storyboard_flow.h"
#include "shapes/memory_reuse.h"
#include "support/ui_support.h"
#include "window_run.h"
#include "timing/animatic_rows.h"
#include "timing/animatic_window.h"
#include "timing/panel_pictures.h"
#include "timing/play_clock.h"
#include "timing/play_view.h"
#include "timing/playback.h"
#include "timing/timing_table.h"

using namespace quadlift;
using namespace quadlift::testing;
using namespace quadlift::bench;

namespace {

// Wall time, with the last elapsed reading kept for the lateness of each change.
class WatchedClock final : public PlayClock {
public:
    WatchedClock() { inner_.on_tick = [this] { if (on_tick) on_tick(); }; }
    void start() override { inner_.start(); }
    void stop() override { inner_.stop(); }
    std::int64_t elapsed_microseconds() const override { return inner_.elapsed_microseconds(); }

private:
    SteadyPlayClock inner_;
};

}  // namespace

int main(int argc, char** argv) {
    quadlift::reuse_freed_memory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int page_count = argc > 1 ? std::atoi(argv[1]) : 20;
    const int played = argc > 2 ? std::atoi(argv[2]) : 48;
    AppUnderTest t;
    QStringList pages;
    for (int i = 0; i < page_count; ++i) {
        const StoryboardPage page = storyboard_page(3, 4, {3000 - (i % 3) * 2, 4243});
        pages << t.write(page.image, QString("page%1.jpg").arg(i + 1, 2, 10, QChar('0')));
    }
    t.dialogs->file_lists.push_back(pages);
    answer_width_dialog({QStringLiteral("7000")});
    {
        StdoutCapture quiet;
        t.app->load_image();
    }
    const Storyboard& model = t.app->storyboard().model();
    // Finding starts once the first page is shown.
    wait_until([&] { return t.app->storyboard().page_ready(); });
    wait_until([&] { return model.finding_page() < 0 && !model.finding(); });
    QTest::qWait(500);
    std::printf("%d pages found, %lld panels; resident %ld MB, peak %ld MB without the window\n", page_count,
                static_cast<long long>(t.app->storyboard().panel_total()), resident_mb(), peak_resident_mb());
    const long resident_before = resident_mb();
    const long peak_before = peak_resident_mb();

    auto owned = std::make_unique<WatchedClock>();
    WatchedClock* clock = owned.get();
    t.app->storyboard().animatic().use_clock_for_next_window(std::move(owned));
    auto* button = t.root->findChild<QPushButton*>(QStringLiteral("animatic_button"));
    auto start = Clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    AnimaticWindow* window = t.app->storyboard().animatic().window();
    QApplication::processEvents();
    std::printf("%-44s %9.1f ms  (%d rows)\n", "window shown", ms_since(start), window->table()->model()->rowCount());

    // Every row's thumbnail made; they start once the window is drawn.
    const auto all_made = [window] {
        const QAbstractItemModel& rows = *window->table()->model();
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.index(row, AnimaticRows::picture_column).data(Qt::DecorationRole).isNull()) return false;
        return true;
    };
    // Typing holds while the thumbnails are made: each Return until the next field is open.
    std::vector<double> typing;
    window->table()->selectRow(0);
    for (int row = 0; row < 24 && !all_made(); ++row) {
        const auto typed = Clock::now();
        // The first key opens the field; Return leaves the next one open.
        if (row == 0) QTest::keyClick(window->table(), Qt::Key_1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* field = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field"));
        QTest::keyClicks(field, row == 0 ? QStringLiteral("+00") : QStringLiteral("1+00"));
        QTest::keyClick(field, Qt::Key_Return);
        typing.push_back(ms_since(typed));
        QApplication::processEvents();
    }
    if (!typing.empty())
        std::printf("%-44s %9.1f ms  worst of %zu, thumbnails still being made\n", "typed hold, Return to next field",
                    *std::max_element(typing.begin(), typing.end()), typing.size());
    wait_until(all_made);
    std::printf("%-44s %9.1f ms\n", "every thumbnail made", ms_since(start));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto* field = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field")))
        QTest::keyClick(field, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A play of short holds: 6 frames (a quarter second at 24 fps) each, typed as a user gives
    // every selected panel one hold.
    window->table()->selectAll();
    QTest::keyClick(window->table(), Qt::Key_6);
    auto* field = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field"));
    if (!field) {
        std::printf("no hold field opened: the play was not measured\n");
        return 1;
    }
    QTest::keyClicks(field, QStringLiteral("f"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto* next = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field")))
        QTest::keyClick(next, Qt::Key_Escape);
    Playback& play = window->playback();
    const auto rows = std::size_t(window->table()->model()->rowCount());
    if (play.length() != std::int64_t(6 * rows)) {
        std::printf("the holds were not taken (%lld frames for %zu panels): the play was not measured\n",
                    static_cast<long long>(play.length()), rows);
        return 1;
    }
    // From a panel in the middle, so that lateness is measured from where play starts, not the first frame.
    const int first = std::min<int>(int(rows) / 2, std::max<int>(0, int(rows) - played));
    window->table()->selectRow(first);
    std::vector<double> late;
    int last = -1;
    std::int64_t origin = 0;
    QObject::connect(&play, &Playback::moved, [&] {
        if (!play.playing() || play.panel() == last) return;
        last = play.panel();
        // Due this long after play started: the panel's first frame less the frame play started from.
        const double due_us = double(play.starts()[std::size_t(last)] - origin) * 1e6 *
                              double(play.rate().denominator) / double(play.rate().numerator);
        late.push_back((double(clock->elapsed_microseconds()) - due_us) / 1000.0);
    });
    origin = play.starts()[std::size_t(first)];
    window->play_or_pause();
    const int end = std::min<int>(int(rows), first + played) - 1;
    wait_until([&] { return last >= end || !play.playing(); });
    play.pause();
    // The first change is play's own start, on time by construction.
    if (!late.empty()) late.erase(late.begin());
    if (late.empty()) {
        std::printf("no panel changed while playing\n");
        return 1;
    }
    const double worst = *std::max_element(late.begin(), late.end());
    std::sort(late.begin(), late.end());
    std::printf("%-44s %9.1f ms  median %.1f ms over %zu panel changes at 24 fps, 6-frame holds, from panel %d\n",
                "panel change lateness, worst", worst, late[late.size() / 2], late.size(), first + 1);
    std::printf("resident %ld MB with the window (+%ld MB); peak %ld MB (+%ld MB)\n", resident_mb(),
                resident_mb() - resident_before, peak_resident_mb(), peak_resident_mb() - peak_before);
    return 0;
}
