/*
 * Checks the main window right after construction: widget texts, fonts and order, starting field
 * values, the status messages of operations called too early, the logo lookup and the image view.
 * Most tests build an AppUnderTest, then read the application's fields directly or find widgets by
 * object name under its root. The logo tests build a Quadlift on a bare QWidget instead, because
 * the lookup runs and prints during construction and must see a working directory and an output
 * capture prepared beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include "support/pages.h"
#include "support/ui_support.h"
#include "view/fit.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

TEST(MainWindow, ShowsHeaderButtonsViewAndStatusAsBuilt) {
    AppUnderTest t;
    EXPECT_EQ(t.root->windowTitle(), "Tarnwick - Quadlift");
    auto* title = t.root->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Tarnwick - Quadlift");
    EXPECT_EQ(title->font().family(), "Arial");
    EXPECT_EQ(title->font().pointSize(), 18);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor("#8B4513"));

    auto* row = t.root->findChild<QWidget*>(QStringLiteral("button_row"));
    // findChildren follows the child order, not the screen position, so the left-to-right layout
    // needs its own check on x below.
    const auto buttons = row->findChildren<QPushButton*>();
    const QStringList expected{"1. Load Image", "2. Adjust Image", "3. Detect Panels", "4. Convert & Export",
                               "Clear Image"};
    // The loops use one index for both lists, so a differing count has to end the test here rather
    // than read past the end of expected.
    ASSERT_EQ(buttons.size(), expected.size());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        // Qt takes a single ampersand in a button text as a mnemonic marker, so a visible one is
        // stored doubled; "4. Convert && Export" becomes "4. Convert & Export" before the
        // comparison.
        EXPECT_EQ(buttons[i]->text().replace("&&", "&"), expected[i]);
        EXPECT_TRUE(buttons[i]->styleSheet().contains(i == 4 ? "#ffcccc" : "#D2B48C"));
        EXPECT_EQ(buttons[i]->font().pointSize(), 11);
        EXPECT_TRUE(buttons[i]->font().bold());
    }
    // Left to right in that order.
    for (qsizetype i = 1; i < buttons.size(); ++i) EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x());

    EXPECT_EQ(t.app->image_label->text(), "No image loaded");
    auto* status = t.root->findChild<QLabel*>(QStringLiteral("status"));
    EXPECT_EQ(status->text(), "Load an image to begin");
    EXPECT_GT(status->y(), t.app->display_frame->y()) << "status line at the bottom";
    EXPECT_FALSE(t.app->preview_frame->isVisible());

    const auto entries = t.app->recent_menu->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), "No recent files");
    EXPECT_FALSE(entries[0]->isEnabled());
}

TEST(MainWindow, FieldsStartAtTheirInitialValues) {
    AppUnderTest t;
    const Quadlift& a = *t.app;
    EXPECT_FALSE(a.image_path);
    EXPECT_TRUE(a.original_image.empty());
    EXPECT_TRUE(a.adjusted_image.empty());
    EXPECT_TRUE(a.panels.empty());
    EXPECT_FALSE(a.selection_mode);
    EXPECT_EQ(a.default_upscale_width, 7000);
    EXPECT_EQ(a.upscale_width, 7000);
    EXPECT_EQ(a.resolution_setting.value(), "1080 tall");
    EXPECT_EQ(a.last_base_name, "panel_");
    EXPECT_TRUE(a.last_export_dir.isEmpty());
    EXPECT_EQ(a.export_numbering_mode.value(), "overwrite");
    EXPECT_FALSE(a.remember_export_settings.value());
    EXPECT_FALSE(a.use_custom_start_number.value());
    EXPECT_EQ(a.custom_start_number.value(), 1);
    EXPECT_EQ(a.max_recent_files, 10);
}

TEST(MainWindow, PreconditionsOnlySetTheStatusLine) {
    AppUnderTest t;
    const std::pair<void (Quadlift::*)(), const char*> cases[] = {
        {&Quadlift::show_adjust_panel, "Please load an image first"},
        {&Quadlift::detect_panels, "Please load and adjust an image first"},
        {&Quadlift::convert_and_export_panels, "Please detect panels first"},
    };
    // All three calls run on the same window with no image loaded, so each has to replace the
    // message left by the call before it.
    for (const auto& [operation, message] : cases) {
        ((*t.app).*operation)();
        EXPECT_EQ(t.status(), message);
    }
    // isVisible adds 0 or 1 per top-level widget. The main window itself accounts for the 1, so a
    // dialog left open would make it 2.
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) windows += w->isVisible();
    EXPECT_EQ(windows, 1) << "no window opened";
}

// Runs each test in its own empty temporary directory, so that the relative candidate "logo.png"
// exists only if the test writes it there.
class LogoSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the change, so TearDown has a valid path to return to even when the
        // assertion fails.
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(cwd_.path()));
    }
    // Runs before cwd_ is destroyed, so the process has left the directory by the time
    // QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous_); }

    // Builds the application on a throwaway widget and returns what its constructor printed. The
    // capture has to exist before the application does. What the tests need of the logo label is
    // copied into logo_ and logo_size_, since the widget and its children are gone on return.
    std::vector<std::string> start_and_capture(std::unique_ptr<AppUnderTest>& t) {
        StdoutCapture capture;
        QWidget probe;
        Quadlift app(&probe, std::make_shared<ScriptedDialogs>());
        const auto lines = capture.lines();
        logo_ = probe.findChild<QLabel*>(QStringLiteral("logo")) != nullptr;
        if (logo_) logo_size_ = probe.findChild<QLabel*>(QStringLiteral("logo"))->pixmap().size();
        (void)t;
        return lines;
    }

    QTemporaryDir cwd_;
    QString previous_;
    bool logo_ = false;
    QSize logo_size_;
};

// The candidates are listed in search order: the relative name, the file beside the test
// executable, then the absolute path in the working directory. The expected output requires that
// no logo.png lies beside the executable.
TEST_F(LogoSearch, NoLogoPrintsExactlyFiveLines) {
    std::unique_ptr<AppUnderTest> none;
    const auto lines = start_and_capture(none);
    const std::string absolute = QDir(cwd_.path()).absoluteFilePath("logo.png").toStdString();
    const std::string beside = QDir(QCoreApplication::applicationDirPath()).filePath("logo.png").toStdString();
    EXPECT_EQ(lines, (std::vector<std::string>{"Searching for logo file...",
                                               "No logo file found or loaded. Searched paths:", "  - logo.png",
                                               "  - " + beside, "  - " + absolute}));
    EXPECT_FALSE(logo_);
}

TEST_F(LogoSearch, LogoOfAnyShapeIsShownFiftyByFifty) {
    // 30 rows by 90 columns, so the picture is three times as wide as high; keeping its
    // proportions would give a pixmap about 50 by 17.
    cv::Mat wide(30, 90, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    cv::imwrite(QDir(cwd_.path()).filePath("logo.png").toStdString(), wide);
    std::unique_ptr<AppUnderTest> none;
    const auto lines = start_and_capture(none);
    EXPECT_EQ(lines, (std::vector<std::string>{"Searching for logo file...", "Found logo at: logo.png",
                                               "Logo loaded successfully"}));
    EXPECT_TRUE(logo_);
    EXPECT_EQ(logo_size_, QSize(50, 50));
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "icon for every later window";
    // The icon belongs to the whole application object, so it would otherwise carry over into
    // later tests in this process.
    QApplication::setWindowIcon(QIcon());
}

TEST_F(LogoSearch, UndecodableLogoIsReportedForEachCandidateAndStartupGoesOn) {
    QFile bad(QDir(cwd_.path()).filePath("logo.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing flushes the text to disk before the search reads the file.
    bad.close();
    std::unique_ptr<AppUnderTest> none;
    const auto lines = start_and_capture(none);
    const std::string absolute = QDir(cwd_.path()).absoluteFilePath("logo.png").toStdString();
    // The nine lines are the search line, a found and an error line for each of two candidates,
    // the summary line and three paths. The relative and the absolute candidate name the same bad
    // file, so it is tried twice.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "Found logo at: logo.png");
    // rfind with position 0 matches only at the start, which leaves the rest of the error text
    // unchecked.
    EXPECT_EQ(lines[2].rfind("Error loading logo from logo.png: ", 0), 0u);
    EXPECT_EQ(lines[3], "Found logo at: " + absolute) << "candidate (b) is absent and skipped in between";
    EXPECT_EQ(lines[4].rfind("Error loading logo from " + absolute + ": ", 0), 0u);
    EXPECT_EQ(lines[5], "No logo file found or loaded. Searched paths:");
    EXPECT_FALSE(logo_);
}

TEST(ImageView, ShowsThePageFittedAndCentred) {
    AppUnderTest t;
    t.load_page(flat_page(400, 300, {0, 0, 255}));
    const QPixmap shown = t.app->image_label->pixmap();
    const cv::Size view = t.app->view_size();
    const cv::Size expected = fitted_size(t.app->adjusted_image.size(), view);
    EXPECT_EQ(shown.size(), QSize(expected.width, expected.height));
    // Sampled a few pixels inside the corner to stay off the scaled edge.
    EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(255, 0, 0)) << "BGR red shows as red";
    EXPECT_EQ(t.app->image_label->size(), QSize(view.width, view.height))
        << "the label fills the view " << t.app->display_frame->width() << "x" << t.app->display_frame->height();
}

TEST(ImageView, FailureIsReportedAndTheProgramGoesOn) {
    AppUnderTest t;
    // Started after the window is built, so the startup output is not in it and the first line is
    // the display error.
    StdoutCapture capture;
    t.app->display_image(cv::Mat());
    ASSERT_FALSE(capture.lines().empty());
    EXPECT_EQ(capture.lines()[0].rfind("Error displaying image: ", 0), 0u);
    EXPECT_EQ(t.status(), "Display error. Try resetting the image.");
    EXPECT_TRUE(t.app->image_label);
}

}  // namespace
}  // namespace quadlift::testing
