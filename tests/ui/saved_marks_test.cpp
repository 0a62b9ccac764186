// A storyboard's marks kept beside its pages: written as they change, read
// when the pages are opened again, shared with the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "adjust/adjust_window.h"
#include "cli/command_line.h"
#include "cli/storyboard_pages.h"
#include "pages/storyboard_flow.h"
#include "storyboard/sidecar_file.h"
#include "support/ui_support.h"

namespace quadlift::testing {
namespace {

// Two minutes is only an upper limit: qWaitFor returns as soon as its condition holds, so just a
// failing wait takes this long.
constexpr int patience_ms = 120000;

// A file that cannot be opened and an empty one both give an empty array, so tests that care
// whether a file exists ask QFile::exists.
QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file anew on each call, so a comparison sees what is on disk at that moment and not
// what the model holds.
std::optional<SavedMarks> marks_on_disk(const QString& page) { return parse_marks(bytes_of(marks_beside(page))).marks; }

// Pages of 2 x 2 and 1 x 2 frames, 900 x 1200 pixels, each window opening them at width 1200.
struct SavedMarksInTheWindow : ::testing::Test {
    // Points the data directory at a temporary folder, so that marks are not shared with the
    // user's own files. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        pages << write_page(storyboard_page(2, 2).image, t.path("page01.png"))
              << write_page(storyboard_page(1, 2).image, t.path("page02.png"));
    }
    // The variable belongs to the whole process, so it is removed before the next test starts.
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // The answers to both dialogs are prepared before load_image, which needs them while it runs.
    // A failed wait returns from this helper only; the calling test goes on.
    static void open(AppUnderTest& app, const QStringList& paths) {
        StdoutCapture quiet;
        app.dialogs->file_lists.push_back(paths);
        answer_width_dialog({QStringLiteral("1200")});
        app.app->load_image();
        // Every marks file read, and the first page in the window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return app.app->storyboard().page_ready() && !model(app).looking_up(); }, patience_ms));
    }
    static const Storyboard& model(AppUnderTest& app) { return app.app->storyboard().model(); }
    // Waits for two things at once: no page still pending, and no page being worked on at the
    // moment. Either alone could hold while finding is still under way.
    static void wait_for_finding(AppUnderTest& app) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (int i = 0; i < model(app).size(); ++i)
                    if (model(app).page(i).search == Search::pending) return false;
                return model(app).finding_page() < 0;
            },
            patience_ms));
    }
    // Both the list and row i must exist, as neither pointer is checked.
    static QString item(AppUnderTest& app, int i) {
        return app.root->findChild<QListWidget*>("page_list")->item(i)->text();
    }
    // Changes in quick succession are all written once the interval is up.
    static void settle() { QTest::qWait(SidecarSaver::interval_ms + 50); }
    // Pictures of the window for a person to look at, when asked for.
    static void picture(QWidget* widget, const char* name) {
        // With the variable unset nothing is grabbed or written. The folder has to exist already,
        // because saving a picture does not create it.
        const QString folder = qEnvironmentVariable("QUADLIFT_PICTURES");
        if (!folder.isEmpty()) widget->grab().save(QDir(folder).filePath(QLatin1String(name)));
    }

    QTemporaryDir data;
    AppUnderTest t;
    QStringList pages;
};

// Follows one set of marks through its whole life: found, changed by hand, written, read by a
// second window, then exported by the window and by the command line.
TEST_F(SavedMarksInTheWindow, EveryChangeIsOnDiskAtOnceAndReopeningGivesItBackWithoutFinding) {
    open(t, pages);
    wait_for_finding(t);
    EXPECT_FALSE(QFile::exists(marks_beside(pages[0]))) << "found panels are not the user's marks";
    t.mark_panel({cv::Point(10, 10), cv::Point(60, 10), cv::Point(60, 60), cv::Point(10, 60)});
    ASSERT_TRUE(marks_on_disk(pages[0])) << "the first corner at once";
    // The four clicks come faster than the saver writes, so the finished panel is in the file only
    // after the interval.
    settle();
    auto saved = marks_on_disk(pages[0]);
    ASSERT_TRUE(saved);
    // Four panels found on the 2 x 2 page and the one just marked.
    EXPECT_EQ(saved->panels.size(), 5u);
    EXPECT_FALSE(saved->checked);
    EXPECT_EQ(saved->working_width, 1200);

    // A colour adjustment, then "Finish Selection", which checks the page and shows the next.
    t.app->show_adjust_panel();
    QApplication::processEvents();
    AdjustWindow* adjust = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = dynamic_cast<AdjustWindow*>(w); a && a->isVisible()) adjust = a;
    ASSERT_TRUE(adjust);
    // Lowering by 15 takes a white pixel from 255 to 240, the value looked for in the reopened
    // window below.
    adjust->brightness->setValue(-15);
    adjust->apply_adjustments();
    t.app->finish_selection();
    ASSERT_EQ(model(t).shown(), 1);
    // Showing the next page finishes later than finish_selection returns, so its panels and view
    // positions are not used before it is ready.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.app->storyboard().page_ready(); }, patience_ms));
    // The second page: one panel deleted, undone and deleted again.
    const Panel gone = model(t).page(1).panels[0];
    // Corners 0 and 2 are opposite each other, so their midpoint lies inside the frame and serves
    // for both deletions.
    const cv::Point inside = (gone.box[0] + gone.box[2]) / 2;
    t.app->delete_panel_at(t.view_position_of(inside));
    t.app->undo_mark_change();
    settle();
    ASSERT_TRUE(marks_on_disk(pages[1]));
    EXPECT_EQ(marks_on_disk(pages[1])->panels.size(), 2u) << "the undo is written too";
    t.app->delete_panel_at(t.view_position_of(inside));

    // Nothing is closed: the files are what a kill -9 now would leave.
    settle();
    // Copied now as the reference for both the files and the second window.
    const std::vector<Panels> marked{model(t).page(0).panels, model(t).page(1).panels};
    saved = marks_on_disk(pages[0]);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->checked);
    EXPECT_EQ(saved->colours, model(t).page(0).colours);
    const cv::Size working = model(t).page(0).working_size;
    // The file keeps corners in pixels of the 900 x 1200 page while the model uses the enlarged
    // one, so the saved panels are scaled up before they are compared.
    EXPECT_EQ(to_working_pixels(saved->panels, {900, 1200}, working), marked[0]);
    ASSERT_TRUE(marks_on_disk(pages[1]));
    EXPECT_EQ(marks_on_disk(pages[1])->panels.size(), 1u);

    // The first window stays open, so whatever the second one finds was written without any help
    // from closing.
    AppUnderTest again;
    open(again, pages);
    // These checks must come before wait_for_finding: afterwards, panels could have come from the
    // finder and not from the files.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model(again).page(i).panels, marked[static_cast<std::size_t>(i)]) << "before any finding";
        EXPECT_EQ(model(again).page(i).checked, model(t).page(i).checked);
        EXPECT_EQ(model(again).page(i).colours, model(t).page(i).colours);
    }
    EXPECT_EQ(again.app->panels, marked[0]);
    EXPECT_EQ(item(again, 0), "page01.png\n5 panels · checked");
    EXPECT_TRUE(again.status().startsWith("Page 1 of 2: page01.png. 5 panels as saved, checked.")) << again.status().toStdString();
    EXPECT_EQ(again.app->adjusted_image.at<cv::Vec3b>(0, 0), cv::Vec3b(240, 240, 240)) << "the colours re-applied";
    wait_for_finding(again);
    EXPECT_EQ(model(again).page(1).panels, marked[1]) << "the finder leaves saved marks alone";
    // Having saved marks does not cost a page its thumbnail.
    EXPECT_FALSE(model(again).page(1).thumbnail.empty());

    // The window's export and the command line's give the same files.
    const QString from_window = again.path("from_window"), from_command = again.path("from_command");
    QDir().mkpath(from_window);
    again.dialogs->confirmations.push_back(true);
    // Set up before the export is started, because the dialog is modal and has to be answered from
    // inside that call.
    on_next_modal(
        [&](QDialog* d) {
            d->findChild<QLineEdit*>("directory")->setText(from_window);
            QTest::mouseClick(find_button(d, "Run"), Qt::LeftButton);
            // If "Run" leaves the dialog open, rejecting it lets the test fail instead of hanging.
            if (d->isVisible()) d->reject();
        },
        QStringLiteral("Export Panels"));
    {
        StdoutCapture quiet;
        again.app->convert_and_export_panels();
    }
    // The export continues after the call returns; the folder is complete only once it is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.app->storyboard().exporting(); }, patience_ms));
    std::ostringstream out, err;
    EXPECT_EQ(run_command({"--export-panels", "--out", from_command, pages[0], pages[1]}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("page01.png: 5 panels (saved marks) -> panel_001.jpg .. panel_005.jpg"), std::string::npos)
        << out.str();
    // Numbering runs on across pages: the first page takes 001 to 005, so the second page's only
    // panel is 006.
    EXPECT_NE(out.str().find("page02.png: 1 panel (saved marks) -> panel_006.jpg"), std::string::npos) << out.str();
    const QStringList files = QDir(from_window).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 6);
    EXPECT_EQ(QDir(from_command).entryList(QDir::Files, QDir::Name), files);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // Compared inside EXPECT_TRUE so that a mismatch does not print whole image files; the
        // name of the file is in the trace.
        EXPECT_TRUE(bytes_of(QDir(from_command).filePath(name)) == bytes_of(QDir(from_window).filePath(name)));
    }
}

TEST_F(SavedMarksInTheWindow, APageLoadedAloneLeavesMarksFilesAlone) {
    // The marks carry the page's real identity, so nothing about them would stop a storyboard from
    // using them. They hold no panels, so writing the panel marked below would change the bytes.
    const SavedMarks other{"page01.png", *identify_page(pages[0]), {900, 1200}, 1200, true, std::nullopt, {}};
    QFile file(marks_beside(pages[0]));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(marks_json(other));
    file.close();
    {
        StdoutCapture quiet;
        t.load(pages[0], "1200");
    }
    t.start_selection();
    EXPECT_EQ(t.app->storyboard_pages(), 0);
    t.mark_panel({cv::Point(10, 10), cv::Point(60, 10), cv::Point(60, 60), cv::Point(10, 60)});
    // A write that came late would be missed without this wait, and the unchanged bytes would
    // prove nothing.
    settle();
    EXPECT_EQ(bytes_of(marks_beside(pages[0])), marks_json(other));
    EXPECT_FALSE(QFile::exists(marks_beside(pages[1])));
}

TEST_F(SavedMarksInTheWindow, QuickChangesAreWrittenAtMostFiveTimesASecondAndTheLastAlways) {
    open(t, pages);
    wait_for_finding(t);
    const CornerRef corner{0, 0};
    // A copy of the starting corner, so every move below is measured from the same place: the last
    // one ends 12 pixels to the right, not at the sum of the steps.
    const cv::Point start = t.app->panels[0].box[0];
    t.app->move_corner(corner, start + cv::Point(1, 0));
    ASSERT_TRUE(marks_on_disk(pages[0]));
    // The first move after a quiet time is written at once; this is the state the file must keep
    // during the burst.
    const std::optional<SavedMarks> first = marks_on_disk(pages[0]);
    // A drag's moves, each released at once: none is written while they come quicker than that.
    for (int x = 2; x <= 12; ++x) t.app->move_corner(corner, start + cv::Point(x, 0));
    EXPECT_TRUE(marks_on_disk(pages[0]) == first);
    const Panels last = t.app->panels;
    // Waits for the file to differ from the first write. The next write must already hold the
    // twelfth move, not one from the middle of the burst.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(marks_on_disk(pages[0]) == first); }, 1000));
    // Width 1200 for a 900 pixel page is a factor of 4/3, which makes the height 1200 * 4/3 =
    // 1600.
    EXPECT_EQ(to_working_pixels(marks_on_disk(pages[0])->panels, {900, 1200}, {1200, 1600}), last);

    // A change still waiting is written when the storyboard is left.
    t.app->move_corner(corner, start);
    // There is no settle before this, so the move just made has to reach the disk through leave
    // itself.
    t.app->storyboard().leave();
    EXPECT_EQ(to_working_pixels(marks_on_disk(pages[0])->panels, {900, 1200}, {1200, 1600})[0].box[0], start);
}

TEST_F(SavedMarksInTheWindow, MarksOfAChangedPageOrUnreadableOnesAreKeptUntilTheUserChangesTheMarks) {
    // Marks of the first page as it was before a rescan, and marks cut short.
    const SavedMarks of_before{"page01.png", {1, QByteArray(64, 'a')}, {900, 1200}, 1200, true, std::nullopt, {}};
    const QByteArray before = marks_json(of_before), damaged = "{\"format\": \"quadlift marks\", \"version\": 1";
    for (const auto& [page, bytes] : {std::pair{pages[0], before}, std::pair{pages[1], damaged}}) {
        QFile file(marks_beside(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    open(t, pages);
    // Only the start and the end of the message are compared; the parser's own words stand between
    // them.
    EXPECT_TRUE(t.status().startsWith("The saved marks of page02.png cannot be read (not JSON: ")) << t.status().toStdString();
    EXPECT_TRUE(t.status().endsWith("). The page opens without them; its marks file is left as it is."));
    picture(t.root.get(), "unreadable_marks_status.png");
    wait_for_finding(t);
    // The file says the page is checked and has no panels. The item shows neither, so nothing of
    // the old marks was used.
    EXPECT_EQ(item(t, 0), "page01.png\n4 panels · not checked · page changed since its marks were saved");
    EXPECT_EQ(item(t, 1), "page02.png\n2 panels · not checked · its saved marks cannot be read");
    picture(t.root.get(), "saved_marks_notes.png");
    EXPECT_EQ(model(t).page(0).panels.size(), 4u) << "found afresh";
    // Opening and finding have written nothing; only a change by the user may replace these files.
    EXPECT_EQ(bytes_of(marks_beside(pages[0])), before);
    EXPECT_EQ(bytes_of(marks_beside(pages[1])), damaged);

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        t.app->storyboard().show_page(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.app->storyboard().page_ready(); }, patience_ms));
        t.mark_panel({cv::Point(10, 10), cv::Point(60, 10), cv::Point(60, 60), cv::Point(10, 60)});
        settle();
        ASSERT_TRUE(marks_on_disk(pages[i]));
        EXPECT_EQ(marks_on_disk(pages[i])->panels.size(), model(t).page(i).panels.size());
        // The first change replaces the marks file, but its former bytes are kept beside it,
        // unreadable ones included.
        EXPECT_EQ(bytes_of(marks_beside(pages[i]) + ".kept"), i == 0 ? before : damaged) << "a copy of what was there";
        EXPECT_FALSE(item(t, i).contains("saved")) << item(t, i).toStdString();
    }
}

}  // namespace
}  // namespace quadlift::testing
