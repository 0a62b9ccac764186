/*
 * Drives the export of marked panels from clicked corners to finished files, then checks the
 * folder, the status line and the settings the app keeps. The dialog is modal and blocks inside
 * convert_and_export_panels, so a test has to queue its answer before making that call. The
 * fixture loads a page whose panels differ in colour, which lets a written file be traced back to
 * the panel it came from. Files planted in the output folder beforehand set up the numbering,
 * overwriting and failure cases.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "export/export_dialog.h"
#include "export/panel_files.h"
#include "support/pages.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

// Null when the dialog has no line edit with that object name; callers use the result unchecked,
// so the names must match the dialog's.
QLineEdit* field(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Answers the export dialog: `fill` sets its controls, then "Run" is pressed.
// A dialog that stays open after Run (refused input) is cancelled.
void run_export_dialog(std::function<void(QDialog*)> fill = {}, bool* stayed_open = nullptr) {
    // The callback runs after this function has returned, so fill and the pointer are captured by
    // value. What stayed_open points to must outlive the export call.
    on_next_modal([fill, stayed_open](QDialog* d) {
        if (fill) fill(d);
        // fill may press Run itself and close the dialog. Nothing is left to click then, and
        // stayed_open is not written.
        if (!d->isVisible()) return;
        QTest::mouseClick(find_button(d, "Run"), Qt::LeftButton);
        // The click is handled before mouseClick returns, so a dialog still visible here has
        // refused its input.
        if (stayed_open) *stayed_open = d->isVisible();
        // Without this the modal loop would go on and the export call would not return.
        if (d->isVisible()) d->reject();
    }, QStringLiteral("Export Panels"));
}

// A page with four coloured panels, loaded at width 700 and marked.
struct Exporting : ::testing::Test {
    // In OpenCV's blue, green, red order: red, green, blue, yellow. imread gives the same order,
    // so channels compare one to one.
    const cv::Scalar colours[4] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
    // Kept apart and inside the 700 x 525 page, so white surrounds each panel and a crop that
    // misses its box shows up in the mean colour.
    const cv::Rect boxes[4] = {{20, 20, 300, 200}, {360, 20, 300, 200}, {20, 280, 300, 200}, {360, 280, 320, 220}};

    // The page is already 700 wide, so loading it at 700 keeps the scale at 1 and the boxes are
    // also page coordinates.
    void SetUp() override {
        cv::Mat page = flat_page(700, 525, {255, 255, 255});
        for (int i = 0; i < 4; ++i) cv::rectangle(page, boxes[i], colours[i], cv::FILLED);
        t.load_page(page, "700");
        out = QDir(t.folder.path()).filePath("out");
        QDir().mkpath(out);
        t.start_selection();
    }
    // Marks the first count boxes in array order, so panel i + 1 has colours[i]. Selection must be
    // running, and count may not exceed 4.
    void mark(int count) {
        for (int i = 0; i < count; ++i) {
            // br() lies one past the last pixel, hence the minus ones. Box 0 gives (319, 219),
            // (20, 20), (319, 20) and (20, 219), so its edges measure 299 and 199.
            const cv::Rect b = boxes[i];
            // Corners clicked in a scrambled order: conversion puts them in place.
            t.mark_panel({b.br() - cv::Point(1, 1), b.tl(), cv::Point(b.x + b.width - 1, b.y), cv::Point(b.x, b.y + b.height - 1)});
        }
    }
    // Sorted by name so that lists can be compared directly; folders are left out.
    QStringList files() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
    // Exports into out with stdout captured. The test's fill runs after the directory is set, so
    // it can change any control, the directory included.
    void convert(std::function<void(QDialog*)> fill = {}) {
        StdoutCapture quiet;
        run_export_dialog([this, fill](QDialog* d) {
            field(d, "directory")->setText(out);
            if (fill) fill(d);
        });
        t.app->convert_and_export_panels();
        // Lets work posted to the event loop during the export run before a test looks at the
        // window.
        QApplication::processEvents();
    }
    // Writes a single byte, so a file's size later tells whether an export replaced it.
    void touch(const QString& name) const {
        QFile f(QDir(out).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }

    AppUnderTest t;
    QString out;
};

TEST_F(Exporting, WholeFlowWritesUprightPanelsOfTheRightContent) {
    mark(3);
    convert();
    EXPECT_EQ(files(), (QStringList{"panel_001.jpg", "panel_002.jpg", "panel_003.jpg"}));
    EXPECT_EQ(t.status(), QString("Exported 3 panels to %1 with 1080 tall resolution").arg(out));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const cv::Mat image = cv::imread(QDir(out).filePath(QString("panel_%1.jpg").arg(i + 1, 3, 10, QChar('0'))).toStdString());
        // Stops here because cutting a region out of an empty image would throw.
        ASSERT_FALSE(image.empty());
        // 300 x 200 (199 edges, height rounded to 200): 1080 / 200 = 5.4 -> 1614 x 1080.
        EXPECT_EQ(image.size(), cv::Size(static_cast<int>(299 * (1080.0 / 200)), 1080));
        // Only the middle half of each side is averaged, away from the blurred edges of JPEG; the
        // tolerance of 6 allows for its colour loss.
        const cv::Scalar mean = cv::mean(image(cv::Rect(image.cols / 4, image.rows / 4, image.cols / 2, image.rows / 2)));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], colours[i][c], 6);
    }
    EXPECT_FALSE(t.app->selection_mode);
    EXPECT_FALSE(t.app->selection_frame);
}

TEST_F(Exporting, ThumbnailsShowEachPanelAndHighlightOnClick) {
    mark(2);
    convert();
    ASSERT_TRUE(t.app->preview_frame->isVisible());
    auto thumbs = t.app->preview_frame->findChildren<ImageLabel*>(QStringLiteral("thumbnail"));
    ASSERT_EQ(thumbs.size(), 2);
    EXPECT_EQ(thumbs[0]->pixmap().height(), 120);
    // 1614 * 120 / 1080 is 179.33, cut to 179.
    EXPECT_EQ(thumbs[0]->pixmap().width(), static_cast<int>(1614 * (120.0 / 1080)));
    QStringList captions;
    // The strip's heading also starts with "Panel ", which is why it appears among the expected
    // captions.
    for (auto* label : t.app->preview_frame->findChildren<QLabel*>())
        if (label->text().startsWith("Panel ")) captions << label->text();
    EXPECT_EQ(captions, (QStringList{"Panel Previews:", "Panel 1", "Panel 2"}));
    QTest::mouseClick(thumbs[1], Qt::LeftButton);
    EXPECT_EQ(t.status(), "Panel 2 highlighted");

    t.start_selection();
    EXPECT_TRUE(t.app->preview_frame->isVisible()) << "selection keeps the strip";
    mark(1);
    convert();
    QApplication::processEvents();
    thumbs = t.app->preview_frame->findChildren<ImageLabel*>(QStringLiteral("thumbnail"));
    // Visible labels are counted because replaced ones can remain children of the frame until they
    // are deleted.
    int visible = 0;
    for (auto* thumb : thumbs) visible += thumb->isVisible();
    EXPECT_EQ(visible, 1) << "a new conversion replaces all thumbnails";
}

TEST_F(Exporting, ContinueNumberingFollowsTheHighestFile) {
    for (int n = 1; n <= 12; ++n) touch(QString("panel_%1.jpg").arg(n, 3, 10, QChar('0')));
    touch("Panel_050.jpg");
    touch("panel_040.JPG");
    mark(3);
    convert([](QDialog* d) { d->findChild<QRadioButton*>("continue")->click(); });
    EXPECT_TRUE(files().contains("panel_015.jpg"));
    EXPECT_FALSE(files().contains("panel_016.jpg"));
    EXPECT_EQ(t.status(), QString("Exported 3 panels to %1 with 1080 tall resolution (panels 013-015)").arg(out));
    EXPECT_EQ(t.app->export_numbering_mode.value(), "continue") << "the choice stays for the run";
}

// With no numbered file to follow, the custom start of 40 is used. The status gives a range even
// for one panel.
TEST_F(Exporting, ContinueInAnEmptyFolderStartsAtTheCustomStart) {
    mark(1);
    convert([](QDialog* d) {
        d->findChild<QRadioButton*>("continue")->click();
        d->findChild<QCheckBox*>("custom_start")->click();
        d->findChild<QSpinBox*>("start_number")->setValue(40);
    });
    EXPECT_EQ(files(), QStringList{"panel_040.jpg"});
    EXPECT_TRUE(t.status().endsWith("(panels 040-040)"));
}

// Neither numbering button is clicked, so this is the default mode: three panels from 5 take 005,
// 006 and 007, whether or not those names exist.
TEST_F(Exporting, OverwriteWithCustomStartReplacesOnlyItsNames) {
    touch("panel_005.jpg");
    touch("panel_004.jpg");
    mark(3);
    convert([](QDialog* d) {
        d->findChild<QCheckBox*>("custom_start")->click();
        d->findChild<QSpinBox*>("start_number")->setValue(5);
    });
    EXPECT_EQ(files(), (QStringList{"panel_004.jpg", "panel_005.jpg", "panel_006.jpg", "panel_007.jpg"}));
    EXPECT_EQ(QFileInfo(QDir(out).filePath("panel_004.jpg")).size(), 1) << "others left alone";
    EXPECT_GT(QFileInfo(QDir(out).filePath("panel_005.jpg")).size(), 1000) << "replaced";
}

TEST_F(Exporting, DialogRefusesBadInputAndRemembersOnlyWhenAsked) {
    mark(1);
    bool stayed_open = false;
    // "out" stands for the real export folder and "missing" for a subfolder that does not exist. A
    // name of blanks only is refused like an empty one.
    for (const auto& [name, dir, title] : {std::tuple{"", "out", "Invalid Name"}, {"  ", "out", "Invalid Name"},
                                          {"shot", "", "Invalid Directory"}, {"shot", "missing", "Invalid Directory"}}) {
        SCOPED_TRACE(title);
        // Errors pile up across passes; clearing them makes entry 0 belong to this case.
        t.dialogs->errors.clear();
        StdoutCapture quiet;
        run_export_dialog(
            [&, name = QString(name), dir = QString(dir)](QDialog* d) {
                field(d, "base_name")->setText(name);
                field(d, "directory")->setText(dir == "out" ? out : dir.isEmpty() ? "" : QDir(out).filePath(dir));
            },
            &stayed_open);
        // A cancelled export keeps the marked panel, so the single mark above serves these passes
        // and the accepted export below.
        t.app->convert_and_export_panels();
        EXPECT_TRUE(stayed_open);
        ASSERT_EQ(t.dialogs->errors.size(), 1u);
        EXPECT_EQ(t.dialogs->errors[0].first, title);
        EXPECT_EQ(t.status(), "Export cancelled.");
    }
    EXPECT_TRUE(files().isEmpty());

    // A leading blank is kept; with "Remember" off the next dialog offers the earlier name.
    convert([](QDialog* d) { field(d, "base_name")->setText(" take"); });
    EXPECT_EQ(files(), QStringList{" take001.jpg"});
    QString offered;
    convert([&](QDialog* d) {
        offered = field(d, "base_name")->text();
        EXPECT_EQ(field(d, "base_name")->selectedText(), offered);
        field(d, "base_name")->setText("kept_");
        d->findChild<QCheckBox*>("remember")->click();
    });
    EXPECT_EQ(offered, "panel_");
    EXPECT_EQ(t.app->last_base_name, "kept_");
    EXPECT_EQ(t.app->last_export_dir, out);
    EXPECT_TRUE(t.app->remember_export_settings.value());
}

// The checkbox and number changes outlive a cancelled dialog: unticking hides the spin box and is
// kept, while its 17 is neither reset nor lost.
TEST_F(Exporting, EscapeCancelsAndKeepsThumbnailsAndSpinBoxValue) {
    mark(1);
    t.app->use_custom_start_number = true;
    t.app->custom_start_number = 17;
    bool spin_shown = false, spin_hidden_after = true;
    int kept = 0;
    // Queued directly, since run_export_dialog would press Run.
    on_next_modal([&](QDialog* d) {
        auto* spin = d->findChild<QSpinBox*>("start_number");
        spin_shown = spin->isVisible();
        d->findChild<QCheckBox*>("custom_start")->click();
        spin_hidden_after = !spin->isVisible();
        kept = spin->value();
        QTest::keyClick(field(d, "base_name"), Qt::Key_Escape);
        if (d->isVisible()) d->reject();
    });
    StdoutCapture quiet;
    t.app->convert_and_export_panels();
    EXPECT_TRUE(spin_shown);
    EXPECT_TRUE(spin_hidden_after);
    EXPECT_EQ(kept, 17);
    EXPECT_EQ(t.app->custom_start_number.value(), 17);
    EXPECT_FALSE(t.app->use_custom_start_number.value());
    EXPECT_EQ(t.status(), "Export cancelled.");
    // Conversion comes before the dialog, so the panel and its thumbnail exist although nothing
    // was exported.
    EXPECT_EQ(t.app->processed_panels.size(), 1u);
    EXPECT_TRUE(t.app->preview_frame->isVisible());
    EXPECT_EQ(t.app->last_export_dir, t.folder.path()) << "the page's folder is offered and stays";
}

TEST_F(Exporting, BrowseAndReturnRunTheExport) {
    mark(1);
    // Queues the folder that the Browse button's chooser will answer with.
    t.dialogs->directories.push_back(out);
    StdoutCapture quiet;
    on_next_modal([&](QDialog* d) {
        QTest::mouseClick(find_button(d, "Browse..."), Qt::LeftButton);
        EXPECT_EQ(field(d, "directory")->text(), out);
        // Return in a text field must act as Run; the reject below only keeps a failing test from
        // hanging.
        QTest::keyClick(field(d, "base_name"), Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    t.app->convert_and_export_panels();
    EXPECT_EQ(t.dialogs->chooser_starts, std::vector<QString>{t.folder.path()});
    EXPECT_EQ(files(), QStringList{"panel_001.jpg"});
}

// Faults the tool must not hide: each would be reported as a success, or lose a file.
TEST_F(Exporting, FileThatCannotBeWrittenIsNotReportedAsExported) {
    // One failed file must not stop the rest: the second panel is still written, and the status
    // counts 1 of 2 and names the one that failed.
    mark(2);
    QDir(out).mkdir("panel_001.jpg");  // a folder where the first file should go
    convert();
    EXPECT_TRUE(t.status().startsWith(QString("Exported 1 of 2 panels to %1; could not write panel_001.jpg: ").arg(out)))
        << t.status().toStdString();
    EXPECT_TRUE(QFileInfo(QDir(out).filePath("panel_002.jpg")).isFile());
}

TEST_F(Exporting, FailedWriteLeavesTheOldFileWhole) {
    const QString target = QDir(out).filePath("panel_001.jpg");
    const cv::Mat good = gradient_page(64, 48);
    // The result is false on success and true on failure.
    ASSERT_FALSE(write_panel_file(good, target));
    // The lambda closes the file before the next write, so no open handle can get in the way of
    // replacing it.
    const QByteArray before = [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_TRUE(write_panel_file(cv::Mat(), target)) << "an image that cannot be encoded fails";
    QFile after(target);
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(Exporting, PanelWithoutAreaIsNamedAndNothingIsWritten) {
    mark(1);
    // Starting again drops the first mark, so the flat panel below is number 2, not 3.
    t.start_selection();
    mark(1);
    t.mark_panel({cv::Point(500, 100), cv::Point(500, 100), cv::Point(500, 100), cv::Point(500, 100)});
    bool dialog_opened = false;
    // No dialog is expected. If one did open, this records it and closes it instead of letting the
    // test hang.
    on_next_modal([&](QDialog* d) { dialog_opened = true; d->reject(); });
    t.app->convert_and_export_panels();
    EXPECT_EQ(t.status(), "Panel 2 cannot be converted: its corners enclose no area at 1080 tall resolution. "
                          "Delete or re-mark it and try again.");
    // Panel 1 is sound, yet it is not written either: one bad panel stops the whole export.
    EXPECT_TRUE(files().isEmpty());
    QApplication::processEvents();
    EXPECT_FALSE(dialog_opened);
    if (auto* d = QApplication::activeModalWidget()) d->close();
}

TEST_F(Exporting, ContinueStopsWhenTheFolderCannotBeListedOrNumbersRunOut) {
    mark(1);
    // The largest signed 64-bit number, so there is no next number to continue with.
    touch("panel_9223372036854775807.jpg");
    convert([](QDialog* d) { d->findChild<QRadioButton*>("continue")->click(); });
    EXPECT_EQ(t.status(), QString("Export failed: the files in %1 already carry the highest number there can be").arg(out));
    EXPECT_EQ(files(), QStringList{"panel_9223372036854775807.jpg"});

    touch("panel_99999999999999999999.jpg");  // beyond 64 bits: skipped, never wrapped
    QFile::remove(QDir(out).filePath("panel_9223372036854775807.jpg"));
    // Continue is not clicked again because the choice stays for the run. With no usable number
    // left in the folder, counting starts at 1.
    convert();
    EXPECT_TRUE(files().contains("panel_001.jpg"));

    StdoutCapture quiet;
    run_export_dialog([this](QDialog* d) {
        field(d, "directory")->setText(out);
        // Run is pressed here, not by the helper, so that the folder exists while the dialog
        // checks it and is gone when the export lists it.
        QTest::mouseClick(find_button(d, "Run"), Qt::LeftButton);
        QDir(out).removeRecursively();
    });
    t.app->convert_and_export_panels();
    EXPECT_EQ(t.status(), QString("Export failed: cannot list the files in %1").arg(out));
}

}  // namespace
}  // namespace quadlift::testing
