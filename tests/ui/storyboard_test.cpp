// Several pages open as a storyboard, on the real window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QShortcut>
#include <QTest>
#include <QUrl>

#include <opencv2/imgcodecs.hpp>

#include "adjust/adjust_window.h"
#include "cli/storyboard_pages.h"
#include "find/find_panels.h"
#include "pages/storyboard_flow.h"
#include "storyboard/page_finding.h"
#include "storyboard/working_page.h"
#include "support/gate.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

// Finding on a sanitized build takes many times longer.
constexpr int patience_ms = 120000;

// Null when the dialog holds no line edit with that object name. The callers use the result at
// once, so the names here must match those the dialog sets.
QLineEdit* field(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Answers the export dialog: `fill` sets its controls, then "Run" is pressed.
void run_export_dialog(std::function<void(QDialog*)> fill) {
    // The handler is only registered here and runs later, when the dialog opens, so this must come
    // before the call that opens it. `fill` is copied into the handler, but what a caller's lambda
    // captured by reference must still be alive at that time.
    on_next_modal(
        [fill](QDialog* d) {
            fill(d);
            QTest::mouseClick(find_button(d, "Run"), Qt::LeftButton);
            // If "Run" left the dialog open, for instance because it refused an entry, closing it
            // ends the modal loop, so the test goes on to its checks instead of hanging.
            if (d->isVisible()) d->reject();
        },
        QStringLiteral("Export Panels"));
}

// A file that cannot be opened gives the same empty result as an empty file. Comparing two results
// therefore proves nothing until one of them is known not to be empty.
QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three pages of 2 x 2, 1 x 1 and 3 x 2 frames, 900 x 1200 pixels, and an
// unreadable one, opened at width 1200.
struct Storyboarding : ::testing::Test {
    void SetUp() override {
        // The products are the panel counts the tests expect: 4, 1 and 6, which is 11 in all.
        const int grid[3][2] = {{2, 2}, {1, 1}, {3, 2}};
        for (int i = 0; i < 3; ++i)
            pages << write_page(storyboard_page(grid[i][0], grid[i][1]).image,
                                t.path(QString("page%1.png").arg(i + 1, 2, 10, QChar('0'))));
        // The name ends like a picture but the content is plain text, so the page gets into the
        // list and fails only when it is decoded. The file is closed, and its text written out,
        // when `junk` goes out of scope at the end of SetUp.
        QFile junk(t.path("junk.jpg"));
        junk.open(QIODevice::WriteOnly);
        junk.write("not a picture");
    }

    // On return the first page can be marked, but finding may still be running for this page and
    // the others. Tests that need panel counts call wait_for_finding() next.
    void open(const QStringList& paths, const QString& width = QStringLiteral("1200")) {
        start_opening(paths, width);
        wait_for_page();
    }
    // Returns as the window does: with the list, before the first page is there.
    void start_opening(const QStringList& paths, const QString& width = QStringLiteral("1200")) {
        StdoutCapture quiet;
        // Both answers are queued before load_image(), which asks for the files and the width
        // while it runs.
        t.dialogs->file_lists.push_back(paths);
        answer_width_dialog({width});
        t.app->load_image();
    }
    // The shown page is in the window once its working page is made and its marks read.
    void wait_for_page() { ASSERT_TRUE(QTest::qWaitFor([this] { return story().page_ready(); }, patience_ms)); }
    StoryboardFlow& story() const { return t.app->storyboard(); }
    const Storyboard& model() const { return story().model(); }
    // Looked up afresh on each call because the list comes and goes with the storyboard: it is
    // null before one is opened and after a single page is loaded or the image cleared.
    QListWidget* list() const { return t.root->findChild<QListWidget*>("page_list"); }
    QString item(int i) const { return list()->item(i)->text(); }
    // The text a screen reader speaks, held beside the visible text and worded differently, so the
    // tests check both.
    QString name_of_item(int i) const { return list()->item(i)->data(Qt::AccessibleTextRole).toString(); }
    // An unreadable page has to leave the pending state too, or waiting on a storyboard that
    // contains one would run into the time limit.
    bool all_found() const {
        for (int i = 0; i < model().size(); ++i)
            if (model().page(i).search == Search::pending) return false;
        // A negative index means that no page is being worked on at the moment.
        return model().finding_page() < 0;
    }
    // A failed ASSERT in a helper ends only the helper. The test body carries on with the failure
    // recorded, so later checks may fail as a consequence.
    void wait_for_finding() { ASSERT_TRUE(QTest::qWaitFor([this] { return all_found(); }, patience_ms)); }
    // What finding on the page as decoded gives at width 1200.
    Panels expected_panels(const QString& path) const {
        // Finding runs on the page as decoded and the boxes are then scaled to the working page. A
        // page of 900 x 1200 becomes 1200 x 1600, so coordinates grow by 4/3.
        const cv::Mat decoded = cv::imread(path.toStdString());
        return working_panels(find_panels(decoded), decoded.size(), working_size_of(decoded.size(), 1200));
    }
    // When the key changes nothing, as on the last page, the shown page is still ready and the
    // wait ends at once.
    void page_key(Qt::Key key) {
        press(key);
        wait_for_page();
    }
    void press(Qt::Key key) {
        // Shortcuts work in the active window; a closed dialog may have left none active.
        t.root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.root.get()));
        // The key goes to the widget with the focus, as it would from a keyboard, and to the
        // window itself when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t.root.get(), key);
    }
    void click_item(int i) {
        // Item rectangles are in the coordinates of the viewport, not of the list widget around
        // it, so the click is sent to the viewport.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(i)).center());
    }
    // A left click on the view, as the user clicks: on a page pixel, or in the
    // middle of the view while there is no page to aim at.
    void click_view(cv::Point page_pixel) {
        QTest::mouseClick(t.app->image_label.data(), Qt::LeftButton, {}, t.view_position_of(page_pixel));
    }
    void click_view_middle() {
        QTest::mouseClick(t.app->image_label.data(), Qt::LeftButton, {}, t.app->image_label->rect().center());
    }

    AppUnderTest t;
    QStringList pages;
};

// The adjustment window that `app` opens.
AdjustWindow* open_adjust_window(Quadlift& app) {
    QApplication::processEvents();  // windows closed earlier are gone
    auto open_windows = [] {
        QList<AdjustWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<AdjustWindow*>(w); a && a->isVisible()) found << a;
        return found;
    };
    // The new window is told apart by comparing the visible ones before and after, because an
    // adjustment window of another Quadlift may still be open. The result is null if no further
    // window appeared.
    const QList<AdjustWindow*> before = open_windows();
    app.show_adjust_panel();
    QApplication::processEvents();
    for (AdjustWindow* a : open_windows())
        if (!before.contains(a)) return a;
    return nullptr;
}

// Compares only the boxes, in order, so other fields such as `unsure` may differ. Lists of
// different length are unequal, because std::equal is given both ends.
bool same_panels(const Panels& a, const Panels& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Panel& p, const Panel& q) { return p.box == q.box; });
}

TEST_F(Storyboarding, OpensEveryPageListsTheirStatesAndFindsThemInTheBackground) {
    // The unreadable file sits between two good ones: it must take up a row and a page number
    // without keeping the page after it from being found.
    open({pages[0], t.path("junk.jpg"), pages[2]});
    ASSERT_TRUE(list());
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(t.app->storyboard_pages(), 3);
    EXPECT_EQ(t.app->upscale_width, 1200) << "one width for every page";
    // The height follows the width: 1200 * 1200 / 900 = 1600.
    EXPECT_EQ(t.app->original_image.size(), cv::Size(1200, 1600)) << "the first page shown";
    EXPECT_TRUE(t.app->selection_mode);
    EXPECT_TRUE(t.app->selection_frame);
    EXPECT_EQ(list()->currentRow(), 0);
    // No events have been processed since open() returned, so the rows and the progress text still
    // show the moment when the first page became ready. The third page is waiting its turn and
    // already reads "finding…".
    EXPECT_EQ(item(2), "page03.png\nfinding…");
    auto* progress = t.root->findChild<QProgressBar*>("finding_progress");
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), "Finding panels: page 1 of 3");

    wait_for_finding();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(item(0), "page01.png\n4 panels · not checked");
    EXPECT_EQ(item(1), "junk.jpg\ncannot read: not a picture that can be decoded (damaged, or not JPEG, PNG or BMP)");
    EXPECT_EQ(item(2), "page03.png\n6 panels · not checked");
    EXPECT_EQ(name_of_item(0), "Page 1 of 3, page01.png, 4 panels, not checked");
    EXPECT_FALSE(list()->item(0)->icon().isNull());
    // The shown page took its found panels as they came.
    EXPECT_TRUE(same_panels(t.app->panels, expected_panels(pages[0])));
    // This page was never shown, so its panels are read from the model and not from the window.
    EXPECT_TRUE(same_panels(model().page(2).panels, expected_panels(pages[2])));
    EXPECT_TRUE(t.status().startsWith("Page 1 of 3: page01.png. 4 panels found.")) << t.status().toStdString();

    auto* strip_switch = t.root->findChild<QPushButton*>("page_list_switch");
    // Measured with the list in view and compared once it is hidden. If the list added to the
    // minimum, the two sizes would differ.
    const QSize smallest = t.root->minimumSizeHint();
    QTest::mouseClick(strip_switch, Qt::LeftButton);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(t.root->minimumSizeHint(), smallest) << "the list never sets the window's minimum size";
    QTest::mouseClick(strip_switch, Qt::LeftButton);
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(Storyboarding, PageKeysAndClicksStepThroughPagesEachKeepingItsMarksAndHistory) {
    // The model counts from 0, so junk.jpg is page 1 here and the readable pages are 0, 2 and 3.
    open({pages[0], t.path("junk.jpg"), pages[1], pages[2]});
    wait_for_finding();
    // Finding has to be over before anything is marked by hand, since a page with marks of its own
    // takes no found panels and would never reach four.
    ASSERT_EQ(t.app->panels.size(), 4u);
    t.mark_panel({cv::Point(10, 10), cv::Point(60, 10), cv::Point(60, 60), cv::Point(10, 60)});
    t.click_page({300, 300});  // an unfinished corner
    ASSERT_EQ(t.app->panels.size(), 5u);
    const std::vector<cv::Point> corner = t.app->current_points;
    ASSERT_EQ(corner.size(), 1u);

    page_key(Qt::Key_PageDown);
    // From page 0, Page Down passes over index 1 and lands on 2.
    EXPECT_EQ(model().shown(), 2) << "the unreadable page is stepped over";
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(t.app->panels.size(), 1u);
    EXPECT_TRUE(t.app->current_points.empty());
    EXPECT_FALSE(t.app->mark_history->canUndo()) << "a history of its own";
    EXPECT_TRUE(t.app->selection_mode);
    page_key(Qt::Key_PageDown);
    EXPECT_EQ(model().shown(), 3);
    // There is nothing after index 3, so this press changes only the status text.
    page_key(Qt::Key_PageDown);
    EXPECT_EQ(model().shown(), 3);
    EXPECT_EQ(t.status(), "This is the last page.");

    // A click on an item shows its page; Page Up works while the list has the focus.
    list()->setFocus();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(2)).center());
    EXPECT_EQ(model().shown(), 2);
    // A list widget with the focus uses Page Up itself to move its current row. Here the window's
    // page key has to win, and it again passes over the unreadable index 1, going from 2 to 0.
    page_key(Qt::Key_PageUp);
    EXPECT_EQ(model().shown(), 0);
    EXPECT_EQ(t.app->panels.size(), 5u);
    EXPECT_EQ(t.app->current_points, corner);
    EXPECT_EQ(item(0), "page01.png\n5 panels · not checked");
    // The first undo takes back the lone corner, the second the fifth panel. The four found panels
    // remain, and the list row follows the count.
    t.app->undo_mark_change();
    t.app->undo_mark_change();
    EXPECT_EQ(t.app->panels.size(), 4u) << "the page's own history came back with it";
    EXPECT_EQ(item(0), "page01.png\n4 panels · not checked");

    // A click on the unreadable page says why and keeps the page shown.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
    EXPECT_EQ(model().shown(), 0);
    // The click alone would have moved the current row to 1, so the row has to be put back to
    // match the page still shown.
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(t.status().startsWith("junk.jpg cannot be read: not a picture")) << t.status().toStdString();
}

TEST_F(Storyboarding, FindingNeverReplacesWhatWasMarkedByHand) {
    open({pages[0], pages[1], pages[2]});
    // Marked before the finder's result for these pages can arrive: finding starts as the
    // first page comes, and no events are processed from there on.
    t.app->on_click(t.view_position_of({20, 20}));
    // The fourth corner closes the panel, which leaves page 0 with one panel of its own.
    // on_click() is called directly because a wait here would let the finder's result in.
    t.app->on_click(t.view_position_of({100, 20}));
    t.app->on_click(t.view_position_of({100, 100}));
    t.app->on_click(t.view_position_of({20, 100}));
    story().next_page();
    wait_for_page();
    // A single corner already counts as marked by hand. It makes no panel, so this page must end
    // with none, not with the one the finder would add.
    t.app->on_click(t.view_position_of({50, 50}));
    wait_for_finding();
    // One panel, neither the four the finder gives for this page nor five from adding them to it.
    EXPECT_EQ(model().page(0).panels.size(), 1u);
    EXPECT_TRUE(model().page(1).panels.empty());
    EXPECT_EQ(model().page(1).corners.size(), 1u);
    // The window's own panels must agree with the model's for the page that is shown.
    EXPECT_TRUE(t.app->panels.empty());
    EXPECT_EQ(item(1), "page02.png\n0 panels · not checked");
    EXPECT_EQ(model().page(2).panels.size(), 6u) << "the page left alone was found";
    EXPECT_FALSE(list()->item(1)->icon().isNull());
}

TEST_F(Storyboarding, FinishSelectionChecksThePageAndShowsTheNextNotChecked) {
    open({pages[0], t.path("junk.jpg"), pages[1], pages[2]});
    wait_for_finding();
    // Starting from the last page forces the search for the next unchecked page to wrap round.
    story().show_page(3);
    wait_for_page();
    t.app->finish_selection();
    EXPECT_EQ(item(3), "page03.png\n6 panels · checked");
    EXPECT_EQ(model().shown(), 0) << "round to the first page not checked";
    wait_for_page();
    QTest::mouseClick(find_button(t.app->selection_frame, "Finish Selection"), Qt::LeftButton);
    // Page 0 is checked now and index 1 cannot be read, so the next one not checked is 2.
    EXPECT_EQ(model().shown(), 2);
    wait_for_page();
    EXPECT_EQ(name_of_item(0), "Page 1 of 4, page01.png, 4 panels, checked");

    // "3. Detect Panels" keeps the page's panels.
    t.app->detect_panels();
    // page02.png has a single panel, found earlier. It must be there once: neither lost nor added
    // a second time.
    EXPECT_EQ(t.app->panels.size(), 1u);
    EXPECT_TRUE(t.app->selection_mode);

    t.app->finish_selection();  // a right click does the same
    // No page is left to go to, so the shown one stays. The status counts three pages although
    // four were opened, because the unreadable one cannot be checked.
    EXPECT_EQ(model().shown(), 2);
    EXPECT_EQ(t.status(), "All 3 pages checked. Click '4. Convert & Export' to write every panel.");
}

TEST_F(Storyboarding, ExportAllWritesTheBytesOfEachPageExportedAloneNumberedOn) {
    open({pages[0], pages[1], pages[2]});
    wait_for_finding();
    // The second page gets a colour adjustment, then the first page is shown again.
    story().next_page();
    wait_for_page();
    AdjustWindow* adjust = open_adjust_window(*t.app);
    ASSERT_TRUE(adjust);
    adjust->brightness->setValue(25);
    adjust->saturation->setValue(14);
    // Kept so that the same colours can be set again below, where this page is exported alone.
    const ColourSettings colours = adjust->settings();
    adjust->apply_adjustments();
    EXPECT_TRUE(t.app->selection_mode);
    // With another page in view, the export has to take the second page's colours from what was
    // stored for that page, not from the window's current state.
    story().previous_page();
    wait_for_page();
    t.app->finish_selection();  // page 1 checked; pages 2 and 3 are not

    const QString out = t.path("out");
    QDir().mkpath(out);
    // Both values are read inside the dialog. They start as values the checks below reject, so a
    // dialog that never opened makes the test fail.
    bool all_pages_default = false;
    QString summary;
    // The answer to the question about unchecked pages, queued before the export asks it.
    t.dialogs->confirmations.push_back(true);
    run_export_dialog([&](QDialog* d) {
        all_pages_default = d->findChild<QRadioButton*>("all_pages")->isChecked();
        summary = d->findChild<QLabel*>("summary")->text();
        field(d, "directory")->setText(out);
        field(d, "base_name")->setText("shot_");
        d->findChild<QCheckBox*>("custom_start")->click();
        // With 11 panels the files run from shot_005.jpg to shot_015.jpg.
        d->findChild<QSpinBox*>("start_number")->setValue(5);
    });
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    EXPECT_TRUE(all_pages_default);
    EXPECT_EQ(summary, "Ready to export 11 panels from 3 pages.\nResolution: 1080 tall");
    ASSERT_EQ(t.dialogs->question_texts.size(), 1u);
    EXPECT_EQ(t.dialogs->question_texts[0],
              "These pages are not checked yet: page02.png, page03.png.\n\nExport their panels as they are?");
    // convert_and_export_panels() returns once the dialogs are answered, while the files are still
    // being written. The folder and the final status may be read only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story().exporting(); }, patience_ms));
    EXPECT_EQ(t.status(), QString("Exported 11 panels from 3 pages to %1 with 1080 tall resolution").arg(out));
    EXPECT_EQ(t.dialogs->progress_steps, (std::vector<QString>{"Exporting page 1 of 3", "Exporting page 1 of 3",
                                                               "Exporting page 2 of 3", "Exporting page 3 of 3"}));
    EXPECT_EQ(t.dialogs->progress_windows_open, 0);
    // Finishing page 1 before the export moved on to the second page, and exporting all pages must
    // not change which one is shown.
    EXPECT_EQ(model().shown(), 1);
    EXPECT_EQ(t.app->processed_panels.size(), 1u) << "the preview strip shows the shown page's panels";
    EXPECT_TRUE(t.app->selection_mode);

    // Each page alone, loaded page at a time with the same marks and colours.
    int number = 5;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A new application for each page, so nothing from the storyboard can reach the export it
        // is compared with.
        AppUnderTest alone;
        alone.load(pages[i], "1200");
        if (i == 1) {
            adjust = open_adjust_window(*alone.app);
            ASSERT_TRUE(adjust);
            adjust->brightness->setValue(colours.brightness);
            // The control counts in tenths and settings() gives the factor, so the 14 set above
            // comes back as 1.4 and is multiplied by 10 again.
            adjust->saturation->setValue(static_cast<int>(colours.saturation * 10));
            adjust->apply_adjustments();
        }
        alone.start_selection();
        // The panels are copied from the storyboard instead of being found again, so both exports
        // cut out the same boxes.
        alone.app->panels = model().page(i).panels;
        const QString single = alone.path("single");
        QDir().mkpath(single);
        run_export_dialog([&](QDialog* d) {
            field(d, "directory")->setText(single);
            field(d, "base_name")->setText("shot_");
            alone.app->use_custom_start_number = true;
            // The lambda reads `number` when the dialog opens, before the loop below counts it on.
            // The pages therefore start at 5, 9 and 10.
            alone.app->custom_start_number = number;
        });
        StdoutCapture quiet;
        alone.app->convert_and_export_panels();
        // Sorting by name is also sorting by number, because the numbers are padded to three
        // digits. The count in the loop relies on this order.
        const QStringList files = QDir(single).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), static_cast<int>(model().page(i).panels.size()));
        for (const QString& name : files) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(name, QString("shot_%1.jpg").arg(number++, 3, 10, QChar('0')));
            const QByteArray expected = bytes_of(QDir(single).filePath(name));
            // Without this check, two files that could not be read would compare as equal.
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_TRUE(bytes_of(QDir(out).filePath(name)) == expected);
        }
    }
    // The loop looks only for the names it expects; this count rules out extra files in the
    // folder.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 11);
}

TEST_F(Storyboarding, CancelledExportStopsAfterAFileAndSaysHowManyWereWritten) {
    // Two files serve as five separate pages, each with its own panels and its own checked state.
    open({pages[0], pages[2], pages[0], pages[2], pages[0]}, "2400");
    wait_for_finding();
    // Every page gets checked, so the export has no unchecked pages to ask about; no answer to
    // that question is queued here. Each finish shows another page, which must be ready before the
    // next one.
    for (int i = 0; i < 5; ++i) {
        t.app->finish_selection();
        wait_for_page();
    }
    const std::int64_t total = story().panel_total();
    ASSERT_EQ(total, 4 + 6 + 4 + 6 + 4);
    const QString out = t.path("out");
    QDir().mkpath(out);
    t.dialogs->cancel_progress_at = 1;
    run_export_dialog([&](QDialog* d) { field(d, "directory")->setText(out); });
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story().exporting(); }, patience_ms));
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // The stop is held to a range, not to an exact number: at least the first page's four files,
    // and fewer than all 24.
    EXPECT_GE(files.size(), 4);
    EXPECT_LT(files.size(), total);
    // Only the folder was filled in, so the default name and numbering apply. What was written
    // must be an unbroken run from panel_001.jpg, with no gap where the export stopped.
    for (int k = 0; k < files.size(); ++k) EXPECT_EQ(files[k], QString("panel_%1.jpg").arg(k + 1, 3, 10, QChar('0')));
    EXPECT_EQ(t.status(), QString("Export stopped: %1 of %2 panels written to %3").arg(files.size()).arg(total).arg(out));
}

TEST_F(Storyboarding, DroppedFolderOpensItsPicturesInNaturalOrder) {
    QDir(t.folder.path()).mkdir("board");
    // As plain text "page10" sorts before "page2"; in natural order 2 comes before 10. The text
    // file in the same folder must not become a page.
    QFile::copy(pages[0], t.path("board/page10.png"));
    QFile::copy(pages[1], t.path("board/page2.png"));
    QFile notes(t.path("board/notes.txt"));
    notes.open(QIODevice::WriteOnly);
    notes.close();

    QMimeData data;
    // Both events below hold a pointer to `data`, so it has to outlive them.
    data.setUrls({QUrl::fromLocalFile(t.path("board"))});
    // Delivered as the window system delivers a drop: to the window, over the view.
    QDragEnterEvent enter(QPoint(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Queued before the drop, because the opening that it starts asks for the width.
    answer_width_dialog({"1200"});
    {
        StdoutCapture quiet;
        // The enter event has to come first: Qt hands the drop to the widget that accepted the
        // drag.
        QApplication::sendEvent(t.root->windowHandle(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QApplication::sendEvent(t.root->windowHandle(), &drop);
        // The list may not be there yet when sendEvent() returns, and list() is null until it is,
        // so the pointer is tested before the count.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list() && list()->count() == 2; }, patience_ms));
    }
    EXPECT_TRUE(drop.isAccepted());
    // Only the name is compared, since the second line of the row changes while finding runs.
    EXPECT_TRUE(item(0).startsWith("page2.png\n"));
    EXPECT_TRUE(item(1).startsWith("page10.png\n"));
}

TEST_F(Storyboarding, OneLoadedPageOrClearImageGoesBackToPageAtATime) {
    open({pages[0], pages[1]});
    wait_for_finding();
    t.load(pages[2], "1200");
    EXPECT_EQ(t.app->storyboard_pages(), 0);
    EXPECT_FALSE(list());
    EXPECT_FALSE(t.app->selection_mode);
    EXPECT_TRUE(t.app->panels.empty());
    EXPECT_FALSE(t.app->mark_history->canUndo());
    EXPECT_TRUE(t.status().startsWith("Loaded and upscaled image: page03.png"));

    // Finding is not waited for this time, so the image may be cleared while pages are still being
    // worked on.
    open({pages[0], pages[1]});
    EXPECT_EQ(t.app->storyboard_pages(), 2);
    t.app->clear_image();
    EXPECT_EQ(t.app->storyboard_pages(), 0);
    EXPECT_FALSE(list());
    EXPECT_EQ(t.status(), "Image cleared. Click 'Load Image' to begin.");
}

// Both pages next to the shown one are made ahead: Page Up comes at once,
// as Page Down does, and nothing further away is held.
TEST_F(Storyboarding, PageUpAndPageDownBothShowAPagePreparedAhead) {
    const QString fourth = write_page(storyboard_page(2, 3).image, t.path("page04.png"));
    open({pages[0], pages[1], pages[2], fourth});
    // Page 0 is shown and has one neighbour, page 1. Page 2 is two away and must not be started;
    // after the step to page 1, the same holds for page 3.
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().prepared(1); }, patience_ms));
    EXPECT_FALSE(model().preparing(2));
    page_key(Qt::Key_PageDown);
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().prepared(0) && model().prepared(2); }, patience_ms));
    EXPECT_FALSE(model().preparing(3));

    // Starts from page 1: up to 0, then down to 1 again.
    for (const auto& [key, to] : {std::pair{Qt::Key_PageUp, 0}, std::pair{Qt::Key_PageDown, 1}}) {
        SCOPED_TRACE(to);
        // `to` is copied by name because a C++17 lambda cannot capture a structured binding
        // directly.
        ASSERT_TRUE(QTest::qWaitFor([this, to = to] { return model().prepared(to); }, patience_ms));
        // press(), not page_key(), since page_key() waits for the page and would hide any delay.
        press(key);
        EXPECT_EQ(model().shown(), to);
        EXPECT_TRUE(story().page_ready()) << "shown with no wait";
        EXPECT_EQ(t.app->original_image.size(), cv::Size(1200, 1600));
        EXPECT_TRUE(t.app->selection_mode);
    }
    EXPECT_TRUE(model().prepared(0)) << "the page left is kept as the one before";
}

// Every marks file waits at a gate: the window still opens, lists the pages,
// answers clicks and pages, and takes the page once its marks are known.
TEST_F(Storyboarding, TheWindowAnswersWhileThePagesMarksAreStillBeingRead) {
    auto gate = std::make_shared<Gate>();
    // Set before the pages are opened, so the very first lookup already stops at the gate. The
    // hook holds a share in the gate, which keeps it alive for as long as a lookup can use it.
    story().model().set_lookup_hook([gate](const QString&) { gate->wait(); });
    // Opens the gate on every way out, a failed ASSERT included. Otherwise a lookup would still be
    // blocked while the fixture is torn down.
    const auto opened = qScopeGuard([gate] { gate->open(); });
    // open() would wait for a page that cannot become ready while the gate is shut.
    start_opening({pages[0], pages[1], pages[2]});
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(t.status(), "Page 1 of 3: page01.png is being prepared; its panels can be marked in a moment.");
    QTest::qWait(100);
    // Pages 1 and 2 are both wanted by now, yet only one lookup has reached the gate.
    EXPECT_EQ(gate->arrivals(), 1);
    EXPECT_FALSE(story().page_ready()) << "its marks are not known yet";

    click_view_middle();
    EXPECT_EQ(t.status(), "Page 1 is still being prepared; try again in a moment.");
    EXPECT_TRUE(t.app->current_points.empty());
    t.app->detect_panels();
    EXPECT_EQ(t.status(), "Page 1 is still being prepared; try again in a moment.");
    press(Qt::Key_PageDown);
    EXPECT_EQ(model().shown(), 1);
    EXPECT_EQ(list()->currentRow(), 1);
    click_item(2);
    EXPECT_EQ(model().shown(), 2);
    // With index 2 shown, its only neighbour is 1, so the work for index 0 is given up.
    EXPECT_FALSE(model().preparing(0)) << "a page no longer next to the shown one";

    gate->open();
    wait_for_page();
    EXPECT_EQ(model().shown(), 2);
    EXPECT_EQ(t.app->original_image.size(), cv::Size(1200, 1600));
    click_view({300, 300});
    // Exactly one corner: the click made while the page was being prepared was refused, not saved
    // up for later.
    EXPECT_EQ(t.app->current_points.size(), 1u);
}

// A page chosen from the list that nobody prepared shows at once as a quick
// picture, takes no marks until its working page is there, then is taken;
// a page left before its working page arrived never comes.
TEST_F(Storyboarding, APageChosenFromTheListShowsAtOnceAndIsTakenWhenMade) {
    const QString fourth = write_page(storyboard_page(2, 3).image, t.path("page04.png"));
    const QString fifth = write_page(storyboard_page(3, 3).image, t.path("page05.png"));
    open({pages[0], pages[1], pages[2], fourth, fifth});
    // From page 0 only page 1 is prepared ahead, so page 4 has to be made from scratch.
    click_item(4);
    EXPECT_EQ(model().shown(), 4);
    EXPECT_FALSE(story().page_ready());
    ASSERT_TRUE(t.app->image_label);
    EXPECT_FALSE(t.app->image_label->pixmap().isNull()) << "the quick picture";
    EXPECT_EQ(t.status(), "Page 5 of 5: page05.png is being prepared; its panels can be marked in a moment.");
    click_view_middle();
    EXPECT_EQ(t.status(), "Page 5 is still being prepared; try again in a moment.");
    // The refused click must not leave a step in the undo history either.
    EXPECT_FALSE(t.app->mark_history->canUndo());
    wait_for_page();
    EXPECT_EQ(model().shown(), 4);
    EXPECT_EQ(t.app->original_image.size(), cv::Size(1200, 1600));
    EXPECT_TRUE(t.app->selection_mode);
    click_view({300, 300});
    EXPECT_EQ(t.app->current_points.size(), 1u) << "marks once the page is there";

    // Page 3, then page 1 before page 3 was made: page 1 is what the window holds.
    click_item(2);
    click_item(0);
    EXPECT_FALSE(model().preparing(2)) << "dropped when left";
    wait_for_page();
    // Time for a late result of page 3 to arrive, if one were still on its way; it must not
    // replace page 1.
    QTest::qWait(100);
    EXPECT_EQ(model().shown(), 0);
    EXPECT_EQ(list()->currentRow(), 0);
    // NORM_INF is the largest difference in any pixel, so 0 means the window holds exactly the
    // page that page01.png gives.
    EXPECT_EQ(cv::norm(t.app->original_image, make_working_page(pages[0], 1200, std::nullopt).original, cv::NORM_INF), 0);
}

}  // namespace
}  // namespace quadlift::testing
