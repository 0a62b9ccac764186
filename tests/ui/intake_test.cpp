/*
 * Covers how a page gets into the app: choosing a file, asking for a width, rescaling, and falling
 * back to the previous page when something fails. File choosers are answered from queues in
 * t.dialogs, while the width dialog is a real modal window whose answer must be arranged before
 * the call that opens it. Pages enter through the open dialog or the recent files menu, and the
 * two routes word their failures differently. The rest checks the recent list, clearing the page
 * and the busy cursor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include "support/pages.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

TEST(WidthDialog, AcceptsWholeNumbersAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::int64_t width;      // upscale_width afterwards
        const char* error;       // error box title, or nullptr
    };
    // Signs, leading zeros and surrounding blanks are accepted, and 100 is the lowest width
    // allowed. Numbers beyond 64 bits are clamped: the positive one becomes the largest value and
    // passes, the negative one is a number below 100 and so gets the size message, not the parse
    // message. A refused entry leaves the default of 7000.
    const Case cases[] = {
        {"0100", 100, nullptr},        {"+250", 250, nullptr},      {" 300 ", 300, nullptr},
        {"100", 100, nullptr},         {"99", 7000, "Invalid Width"}, {"-500", 7000, "Invalid Width"},
        {"700.5", 7000, "Invalid Input"}, {"abc", 7000, "Invalid Input"}, {"", 7000, "Invalid Input"},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), nullptr},
        {"-99999999999999999999", 7000, "Invalid Width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new app for each case, so the width starts at 7000 and the error list is empty.
        AppUnderTest t;
        answer_width_dialog({c.text});
        t.app->prompt_upscale_width();
        EXPECT_EQ(t.app->upscale_width, c.width);
        if (c.error) {
            ASSERT_EQ(t.dialogs->errors.size(), 1u);
            EXPECT_EQ(t.dialogs->errors[0].first, c.error);
            EXPECT_EQ(t.dialogs->errors[0].second, QString(c.error) == "Invalid Width"
                                                       ? "Width must be at least 100 pixels."
                                                       : "Please enter a valid number.");
        } else {
            EXPECT_TRUE(t.dialogs->errors.empty());
        }
    }
}

TEST(WidthDialog, OffersTheLastWidthResetsToDefaultAndTakesReturn) {
    AppUnderTest t;
    // Differs from the default, so the offered width is seen to come from the last one used.
    t.app->upscale_width = 1234;
    QString offered, selected, after_reset;
    on_next_modal([&](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("width_field"));
        offered = field->text();
        // The whole text should be selected, so that typing replaces it.
        selected = field->selectedText();
        EXPECT_EQ(d->windowTitle(), "Upscale Image");
        EXPECT_EQ(d->size(), QSize(300, 150));
        EXPECT_TRUE(d->isModal());
        field->setText("555");
        QTest::mouseClick(find_button(d, "Reset to Default"), Qt::LeftButton);
        after_reset = field->text();
        EXPECT_TRUE(d->isVisible()) << "reset keeps the dialog open";
        field->setText("800");
        // The key goes to the Cancel button on purpose: if Return pressed the focused button, the
        // width would stay 1234.
        QTest::keyClick(find_button(d, "Cancel"), Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    t.app->prompt_upscale_width();
    EXPECT_EQ(offered, "1234");
    EXPECT_EQ(selected, "1234");
    EXPECT_EQ(after_reset, "7000");
    EXPECT_EQ(t.app->upscale_width, 800) << "Return anywhere does what OK does";
}

TEST(Loading, RescalesTheChosenPageAndSharesItsPixels) {
    AppUnderTest t;
    StdoutCapture capture;
    // 301 * 700 / 400 is 526.75, so the odd height shows that the rescaled height is cut down, not
    // rounded.
    t.dialogs->files.push_back(t.write(gradient_page(400, 301), "page.png"));
    answer_width_dialog({"700"});
    t.app->load_image();
    EXPECT_EQ(t.dialogs->open_file_titles.at(0), "Select Storyboard Image");
    EXPECT_EQ(t.dialogs->open_file_filters.at(0), "Image files (*.jpg *.jpeg *.png *.bmp)");
    EXPECT_EQ(t.app->original_image.size(), cv::Size(700, 526));
    EXPECT_EQ(t.app->adjusted_image.data, t.app->original_image.data) << "one page in memory until adjusted";
    EXPECT_EQ(t.status(), "Loaded and upscaled image: page.png");
    EXPECT_EQ(t.app->last_load_dir, t.folder.path());
    EXPECT_EQ(t.app->recent_files, QStringList{t.path("page.png")});
    EXPECT_EQ(capture.lines().at(0), "Remembered last load directory: " + t.folder.path().toStdString());
    EXPECT_EQ(t.app->upscale_width, 700);

    // The next open dialog starts in that folder and the next width offered is 700.
    t.dialogs->files.push_back("");
    t.app->load_image();
    EXPECT_EQ(t.dialogs->open_file_dirs.at(1), t.folder.path());
}

TEST(Loading, CancellingKeepsThePageOrLoadsAtThePreviousWidth) {
    AppUnderTest t;
    t.load_page(gradient_page(400, 300), "700");
    // This copy shares the pixels and keeps them alive, so an equal data pointer later means the
    // same page and not a new one at a reused address.
    const cv::Mat shown = t.app->original_image;
    t.dialogs->files.push_back("");
    t.app->load_image();
    EXPECT_EQ(t.app->image_path, QString()) << "the empty answer is kept";
    EXPECT_EQ(t.app->original_image.data, shown.data) << "page stays loaded";

    t.dialogs->files.push_back(t.write(gradient_page(200, 100), "second.png"));
    // No text means the width dialog is cancelled. The page still loads, at the 700 used before:
    // 200 x 100 becomes 700 x 350.
    answer_width_dialog({});
    t.app->load_image();
    EXPECT_EQ(t.app->original_image.size(), cv::Size(700, 350)) << "previous width used";
}

// The corpus in tests/data/bad_inputs (written by tools/make_bad_inputs), plus
// a file that disappears between being chosen and being loaded.
struct BadFile {
    // A file name in the corpus, except "deleted", which makes the test create a file and remove
    // it again.
    const char* name;
    cv::Size loaded;  // at width 700; empty: refused with "Failed to load image"
};

// 700 x 466 is what a 3:2 page gives, 466.67 cut to whole pixels; the same shape standing upright
// gives 1050.
const BadFile bad_files[] = {
    {"zero_bytes.png", {}},          {"text_named.png", {}},        {"truncated.jpg", {}},
    {"truncated.png", {}},           {"alpha.png", {700, 466}},     {"sixteen_bit.png", {700, 466}},
    {"grey.jpg", {700, 466}},        {"one_pixel.png", {700, 700}}, {"page.bmp", {700, 466}},
    {"exif_rotated.jpg", {700, 1050}}, {"página de prueba ñ.png", {700, 466}}, {"deleted", {}},
};

// Runs each file through both routes, each time in a new app that already holds a good page, so a
// refusal has something to preserve.
TEST(Loading, BadFilesGiveAClearMessageAndKeepThePreviousPage) {
    const QDir corpus(QStringLiteral(QUADLIFT_TEST_DATA "/bad_inputs"));
    for (const BadFile& bad : bad_files) {
        SCOPED_TRACE(bad.name);
        for (bool from_recent : {false, true}) {
            SCOPED_TRACE(from_recent ? "recent files menu" : "open dialog");
            AppUnderTest t;
            t.load_page(flat_page(100, 80), "700", "good.png");
            // Holds a reference to the pixels, so the pointer comparison below cannot match a new
            // page by chance.
            const cv::Mat previous = t.app->original_image;
            QString file = corpus.filePath(QString::fromUtf8(bad.name));
            if (QString(bad.name) == "deleted") {
                file = t.write(flat_page(10, 10), "gone.png");
                QFile::remove(file);
            }
            // A file that should load must be present; otherwise a missing corpus would look like
            // a loading fault.
            ASSERT_TRUE(bad.loaded.empty() || QFile::exists(file));
            StdoutCapture quiet;
            // Arranged for refused files too, where it goes unused because they are turned down
            // before a width is asked for.
            answer_width_dialog({"700"});
            if (from_recent) {
                t.app->load_specific_image(file);
            } else {
                t.dialogs->files.push_back(file);
                t.app->load_image();
            }
            QApplication::processEvents();
            if (bad.loaded.empty()) {
                // Only the recent files route names a vanished file; the open dialog route gives
                // the general message.
                const bool vanished = !QFile::exists(file);
                EXPECT_EQ(t.status(), vanished && from_recent ? "File not found: " + file : "Failed to load image");
                EXPECT_EQ(t.app->original_image.data, previous.data) << "the previous page stays";
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no width asked for";
            } else {
                EXPECT_EQ(t.app->original_image.size(), bad.loaded);
                // Alpha, 16-bit and grey pictures all end up as 8-bit with three channels, the
                // layout expected of a loaded page.
                EXPECT_EQ(t.app->original_image.type(), CV_8UC3);
                EXPECT_EQ(t.status(), "Loaded and upscaled image: " + QString::fromUtf8(bad.name));
                EXPECT_EQ(t.app->recent_files.front(), file);
            }
            // Still usable afterwards.
            t.app->detect_panels();
            // Selection can start in either case, on the new page or on the one that stayed.
            EXPECT_TRUE(t.app->selection_mode);
        }
    }
}

TEST(Loading, ExifOrientationShowsThePageUpright) {
    AppUnderTest t;
    t.load(QStringLiteral(QUADLIFT_TEST_DATA "/bad_inputs/exif_rotated.jpg"));
    // at() takes the row first, and channels run blue, green, red. Index 2 near the top is
    // therefore red and index 0 near the bottom is blue, both in the middle column of a page 700
    // wide.
    const cv::Mat& page = t.app->original_image;
    // Stored with red on the left; turned upright, red is on top.
    EXPECT_GT(page.at<cv::Vec3b>(100, 350)[2], 200);
    EXPECT_GT(page.at<cv::Vec3b>(page.rows - 100, 350)[0], 200);
}

// The 4000 x 30 file at width 10000000 would be 75000 rows high, over two million megabytes at
// three bytes a pixel. The second width goes past 64 bits and is clamped, so it reaches the same
// check.
TEST(Loading, WidthTooLargeForAnyPageIsRefusedBeforeAllocating) {
    for (const char* width : {"10000000", "99999999999999999999"}) {
        SCOPED_TRACE(width);
        AppUnderTest t;
        t.load_page(flat_page(4000, 30), "700", "good.png");
        const cv::Mat previous = t.app->original_image;
        {
            // The inner block ends this capture before the next one begins.
            StdoutCapture capture;
            t.dialogs->files.push_back(t.path("good.png"));
            answer_width_dialog({width});
            t.app->load_image();
            ASSERT_FALSE(capture.lines().empty());
            // rfind with position 0 matches only at the start of the line, so this is a prefix
            // test.
            EXPECT_EQ(capture.lines().back().rfind("Error during image loading: the page would be ", 0), 0u);
        }
        EXPECT_EQ(t.status(), "Error loading image. Please try again.");
        EXPECT_EQ(t.app->original_image.data, previous.data) << "previous page still loaded";

        StdoutCapture quiet;
        answer_width_dialog({width});
        // Here the reason goes into the status itself; the open dialog route prints it to stdout
        // and shows a short message.
        t.app->load_specific_image(t.path("good.png"));
        EXPECT_TRUE(t.status().startsWith("Error loading image: the page would be ")) << t.status().toStdString();
    }
}

TEST(RecentFiles, KeepTenMostRecentFirstWithoutDuplicates) {
    AppUnderTest t;
    QStringList paths;
    // Eleven files, one more than the list holds. They have to exist on disk, because a path with
    // no file is not added.
    for (int i = 0; i < 11; ++i) paths << t.write(flat_page(10, 10), QString("p%1.png").arg(i));
    for (const QString& p : paths) t.app->add_to_recent_files(p);
    ASSERT_EQ(t.app->recent_files.size(), 10);
    EXPECT_EQ(t.app->recent_files.front(), paths[10]);
    EXPECT_FALSE(t.app->recent_files.contains(paths[0])) << "the oldest dropped";
    // Adding a listed path moves it to the front instead of listing it twice.
    t.app->add_to_recent_files(paths[5]);
    EXPECT_EQ(t.app->recent_files.front(), paths[5]);
    EXPECT_EQ(t.app->recent_files.count(paths[5]), 1);
    t.app->add_to_recent_files(t.path("missing.png"));
    EXPECT_EQ(t.app->recent_files.size(), 10) << "a path with no file is not added";
}

TEST(RecentFiles, MenuListsEntriesReloadsAndClears) {
    AppUnderTest t;
    QDir(t.folder.path()).mkdir("other");
    const QString a = t.write(flat_page(40, 20), "page.png");
    // Same file name in another folder: the menu shows only names, so the two entries look alike
    // and must be told apart by position.
    const QString b = t.write(flat_page(40, 20), "other/page.png");
    t.app->add_to_recent_files(a);
    t.app->add_to_recent_files(b);
    // The menu does not follow the list by itself; the tests rebuild it after a change before
    // reading its actions.
    t.app->rebuild_recent_menu();
    const auto entries = t.app->recent_menu->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->text(), "1. page.png");
    EXPECT_EQ(entries[1]->text(), "2. page.png");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->text(), "Clear Recent Files");

    answer_width_dialog({"700"});
    // b was added last and comes first, so entry 1 is a.
    entries[1]->trigger();
    EXPECT_EQ(t.app->image_path, a);
    EXPECT_EQ(t.app->original_image.size(), cv::Size(700, 350));
    EXPECT_EQ(t.app->recent_files.front(), a) << "reloaded entry moves to the front";
    EXPECT_EQ(t.app->last_load_dir, QString()) << "the menu does not move the load folder";

    QFile::remove(b);
    t.app->rebuild_recent_menu();
    // Reloading put a in front, so entry 1 is now b, whose file is gone. Choosing it reports the
    // path and drops it from the list.
    t.app->recent_menu->actions()[1]->trigger();
    EXPECT_EQ(t.status(), "File not found: " + b);
    EXPECT_EQ(t.app->recent_files, QStringList{a});

    t.app->rebuild_recent_menu();
    t.app->recent_menu->actions().back()->trigger();
    EXPECT_EQ(t.status(), "Recent files list cleared");
    t.app->rebuild_recent_menu();
    // An empty list still shows one entry, disabled, and offers nothing to clear.
    ASSERT_EQ(t.app->recent_menu->actions().size(), 1);
    EXPECT_EQ(t.app->recent_menu->actions()[0]->text(), "No recent files");
    EXPECT_FALSE(t.app->recent_menu->actions()[0]->isEnabled());
}

TEST(RecentFiles, RightClickOnLoadPopsTheMenuAtThePointer) {
    AppUnderTest t;
    t.app->add_to_recent_files(t.write(flat_page(10, 10), "page.png"));
    QPoint shown_at;
    // Looks for the popup every 5 ms, notes where it is and closes it. The lambda refers to its
    // own std::function in order to schedule itself again, so that variable must live until the
    // popup has been found.
    std::function<void()> close_when_shown = [&] {
        if (auto* popup = QApplication::activePopupWidget()) {
            shown_at = popup->pos();
            popup->close();
            return;
        }
        QTimer::singleShot(5, close_when_shown);
    };
    // Scheduled before the click, so the menu can be closed even if the click does not return
    // while it is open.
    QTimer::singleShot(0, close_when_shown);
    QTest::mouseClick(t.app->load_button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(shown_at, t.app->load_button->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(t.app->recent_menu->actions()[0]->text(), "1. page.png");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "grab released";
}

TEST(ClearImage, ResetsThePageAndKeepsSettingsAndRecentFiles) {
    AppUnderTest t;
    t.load_page(flat_page(100, 80));
    t.start_selection();
    // Leaves a panel half marked, with one corner of four, so that clearing happens in the middle
    // of a selection.
    t.click_page({10, 10});
    t.app->last_base_name = "shot";
    t.app->clear_image();
    EXPECT_FALSE(t.app->image_path);
    EXPECT_TRUE(t.app->original_image.empty());
    EXPECT_TRUE(t.app->adjusted_image.empty());
    EXPECT_TRUE(t.app->selection_image.empty());
    EXPECT_TRUE(t.app->panels.empty());
    EXPECT_FALSE(t.app->selection_mode);
    EXPECT_FALSE(t.app->selection_frame);
    EXPECT_EQ(t.app->current_points.size(), 1u) << "corners clicked are left as they are";
    EXPECT_EQ(t.app->upscale_width, 700);
    EXPECT_EQ(t.app->recent_files.size(), 1);
    EXPECT_EQ(t.app->last_base_name, "shot");
    EXPECT_EQ(t.app->image_label->text(), "No image loaded");
    EXPECT_EQ(t.status(), "Image cleared. Click 'Load Image' to begin.");
}

}  // namespace
}  // namespace quadlift::testing

namespace quadlift::testing {
namespace {

TEST(BusyCursor, ShownDuringWorkNotDuringDialogsAndAlwaysRestored) {
    AppUnderTest t;
    const QString page = t.write(gradient_page(300, 200), "page.png");
    // Starts as true so that the test fails if the dialog never opens.
    bool busy_while_asking = true;
    on_next_modal(
        [&](QDialog* d) {
            // Null means no override cursor is set, so the normal pointer shows while the user is
            // being asked.
            busy_while_asking = QApplication::overrideCursor() != nullptr;
            d->reject();
        },
        QStringLiteral("Upscale Image"));
    t.dialogs->files.push_back(page);
    t.app->load_image();
    EXPECT_FALSE(busy_while_asking);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    StdoutCapture quiet;
    t.load(page, "99999999999999999999");  // refused inside the busy part
    EXPECT_EQ(t.status(), "Error loading image. Please try again.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A chosen file that does not exist takes another way out of loading, which must leave no busy
    // cursor behind either.
    t.dialogs->files.push_back(t.path("missing.png"));
    t.app->load_image();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quadlift::testing
