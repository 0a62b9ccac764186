// --export-panels on small generated pages, in process, into a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include "command_run.h"
#include "export/panel_files.h"
#include "export/rectify.h"
#include "find/find_panels.h"
#include "intake/page_file.h"
#include "intake/rescale.h"
#include "shapes/scaled_panels.h"
#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

// Three pages with known contents: four panels, two panels and none. The output folder is named
// but not made, so a test can tell whether the command created it.
class ExportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        out_dir = temp.filePath(QStringLiteral("panels"));
        four = write_page(storyboard_page(2, 2).image, temp.filePath(QStringLiteral("four.png")));
        two = write_page(storyboard_page(1, 2).image, temp.filePath(QStringLiteral("two.png")));
        // cv::Mat takes rows first, so this is a white page 900 wide and 1200 high.
        blank = write_page(cv::Mat(1200, 900, CV_8UC3, cv::Scalar(255, 255, 255)), temp.filePath(QStringLiteral("blank.png")));
    }

    // The width of 900 is that of the default pages, which therefore keep their size; a test that
    // wants rescaling brings a larger page.
    CommandResult export_pages(const QStringList& options, const QStringList& pages) {
        return run_quadlift(QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir,
                                        QStringLiteral("--width"), QStringLiteral("900")} +
                            options + pages);
    }

    // Folders are left out, and an output folder that does not exist gives an empty list. The
    // order by name matches that of names() as long as the numbers have the same count of digits.
    QStringList written() const {
        return QDir(out_dir).entryList(QDir::Files, QDir::Name);
    }

    // Both ends are included and numbers are padded to three digits: 98 to 103 gives shot_098.jpg
    // up to shot_103.jpg.
    QStringList names(const char* base, int first, int last) const {
        QStringList list;
        for (int n = first; n <= last; ++n)
            list << QStringLiteral("%1%2.jpg").arg(QLatin1String(base)).arg(n, 3, 10, QLatin1Char('0'));
        return list;
    }

    QTemporaryDir temp;
    QString out_dir, four, two, blank;
};

TEST_F(ExportCommand, NumbersRunOnAcrossPagesInTheOrderGiven) {
    struct Case {
        QStringList options;
        const char* base;
        int first;
    };
    const Case cases[] = {
        {{}, "panel_", 1},
        {{QStringLiteral("--start"), QStringLiteral("98"), QStringLiteral("--base"), QStringLiteral("shot_")}, "shot_", 98},
        {{QStringLiteral("--start"), QStringLiteral("0"), QStringLiteral("--mode"), QStringLiteral("auto")}, "panel_", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        // Files of the case before would otherwise still be listed by written().
        QDir(out_dir).removeRecursively();
        const CommandResult result = export_pages(c.options, {four, two});
        EXPECT_EQ(result.status, 0) << result.err;
        // Four panels and then two make six files, so the last number is first + 5. With --start
        // 98 the first page takes 098 to 101 and the second goes on with 102 and 103.
        const QStringList expected = names(c.base, c.first, c.first + 5);
        EXPECT_EQ(written(), expected);
        const std::string lines = four.toStdString() + ": 4 panels (found) -> " + expected[0].toStdString() + " .. " +
                                  expected[3].toStdString() + "\n" + two.toStdString() + ": 2 panels (found) -> " +
                                  expected[4].toStdString() + " .. " + expected[5].toStdString() + "\n" +
                                  "6 panels from 2 pages written to " + out_dir.toStdString() + "\n";
        EXPECT_EQ(result.out, lines);
    }
}

TEST_F(ExportCommand, ContinueNumbersOnAfterTheHighestFileOfTheSameBase) {
    QDir().mkpath(out_dir);
    // Opening for writing is enough to create an empty file, closed again as the temporary goes.
    // The highest number that counts is 9: panel_x has no number, shot_050 has another base and
    // panel_012 is a PNG. The two new panels are thus 010 and 011.
    for (const char* name : {"panel_009.jpg", "panel_3.jpg", "panel_x.jpg", "shot_050.jpg", "panel_012.png"})
        QFile(QDir(out_dir).filePath(QLatin1String(name))).open(QIODevice::WriteOnly);

    const CommandResult result = export_pages({QStringLiteral("--continue")}, {two});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(QFile::exists(QDir(out_dir).filePath(QStringLiteral("panel_010.jpg"))));
    EXPECT_TRUE(QFile::exists(QDir(out_dir).filePath(QStringLiteral("panel_011.jpg"))));
    EXPECT_FALSE(QFile::exists(QDir(out_dir).filePath(QStringLiteral("panel_012.jpg"))));
    // The file was created empty, so any size above 0 would mean that the export wrote into it.
    EXPECT_EQ(QFile(QDir(out_dir).filePath(QStringLiteral("panel_009.jpg"))).size(), 0) << "an existing file was touched";
}

// An unreadable file gives an empty array, so two missing files would compare equal; callers have
// to check for emptiness as well.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window's own path: load as the window loads, mark the found corners as
// clicks, convert and write with its writing function.
// The storyboard's window finds each page as decoded, and writes what it found
// straightened from the working page.
TEST_F(ExportCommand, WritesTheBytesTheWindowWritesForThePanelsItFinds) {
    const struct {
        const char* page;
        cv::Size size;
    } cases[] = {{"reduced to the working width", {1300, 1700}}, {"enlarged to it", {600, 785}}};
    for (const auto& page_case : cases) {
        const QString page = write_page(storyboard_page(2, 2, page_case.size).image, temp.filePath(QStringLiteral("page.jpg")));
        const cv::Mat decoded = decode_page(page);
        const cv::Mat working = rescale_to_width(decoded, 900);
        const Panels found = working_panels(find_panels(decoded), decoded.size(), working.size());
        ASSERT_EQ(found.size(), 4u);
        for (const char* mode : {"1080 tall", "1920 wide", "auto"}) {
            SCOPED_TRACE(std::string(page_case.page) + ", " + mode);
            QDir(out_dir).removeRecursively();
            const CommandResult result = export_pages({QStringLiteral("--mode"), QLatin1String(mode)}, {page});
            ASSERT_EQ(result.status, 0) << result.err;

            std::vector<cv::Mat> processed;
            for (const Panel& panel : found) processed.push_back(*rectify_panel(panel, working, mode));
            const QString window_dir = temp.filePath(QStringLiteral("window"));
            QDir(window_dir).removeRecursively();
            QDir().mkpath(window_dir);
            ASSERT_EQ(write_panel_files(processed, window_dir, QStringLiteral("panel_"), 1).written, 4);

            for (const QString& name : names("panel_", 1, 4)) {
                SCOPED_TRACE(name.toStdString());
                const QByteArray bytes = file_bytes(QDir(out_dir).filePath(name));
                EXPECT_FALSE(bytes.isEmpty());
                EXPECT_TRUE(bytes == file_bytes(QDir(window_dir).filePath(name)));
            }
        }
    }
}

TEST_F(ExportCommand, PagesWithoutPanelsOrUnreadableAreReportedAndTheOthersStillWritten) {
    const QString missing = temp.filePath(QStringLiteral("missing.jpg"));
    const QString broken = temp.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins as a JPEG does but has no picture behind it, so the file exists and fails in
    // decoding, unlike the missing one.
    file.write("\xff\xd8\xff\xe0 this is not the rest of a JPEG");
    file.close();

    const CommandResult result = export_pages({}, {four, blank, missing, broken, two});

    EXPECT_EQ(result.status, 1);
    // Pages that give no panels use up no numbers: the last page goes on with 005 right after 004.
    EXPECT_EQ(written(), names("panel_", 1, 6));
    // The summary's 3 of 5 counts pages that could be read, the blank one among them; the other
    // two are listed as unreadable. Pages are reported in the order given, whatever became of
    // them.
    const std::string lines =
        four.toStdString() + ": 4 panels (found) -> panel_001.jpg .. panel_004.jpg\n" +
        blank.toStdString() + ": no panels found\n" +
        missing.toStdString() + ": cannot read: no such file\n" +
        broken.toStdString() + ": cannot read: not a picture that can be decoded (damaged, or not JPEG, PNG or BMP)\n" +
        two.toStdString() + ": 2 panels (found) -> panel_005.jpg .. panel_006.jpg\n" +
        "6 panels from 3 of 5 pages written to " + out_dir.toStdString() + "; 1 page without panels: " +
        blank.toStdString() + "; 2 pages could not be read: " + missing.toStdString() + ", " +
        broken.toStdString() + "\n";
    EXPECT_EQ(result.out, lines);
}

TEST_F(ExportCommand, AFileThatCannotBeWrittenFailsTheRunAndLeavesNoPartialFile) {
    QDir().mkpath(out_dir);
    // A folder where the second panel's file should go cannot be replaced by it.
    QDir(out_dir).mkdir(QStringLiteral("panel_002.jpg"));

    const CommandResult result = export_pages({}, {two});

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write " + QDir(out_dir).filePath(QStringLiteral("panel_002.jpg")).toStdString()),
              std::string::npos) << result.err;
    // written() leaves out the folder in the way, so the list is the first panel alone. A partial
    // file left under another visible name would show up here.
    EXPECT_EQ(written(), QStringList{QStringLiteral("panel_001.jpg")});
    EXPECT_NE(result.out.find("1 file could not be written"), std::string::npos) << result.out;
}

TEST_F(ExportCommand, ReviewPictureShowsThePageAt1600PixelsHigh) {
    const QString review_dir = temp.filePath(QStringLiteral("review"));
    const CommandResult result =
        export_pages({QStringLiteral("--review"), review_dir, QStringLiteral("--start"), QStringLiteral("7")},
                     {four, blank});
    EXPECT_EQ(result.status, 1);  // the blank page

    const cv::Mat review = cv::imread(QDir(review_dir).filePath(QStringLiteral("four.png.review.jpg")).toStdString());
    ASSERT_FALSE(review.empty());
    // 900 by 1200 enlarged to a height of 1600 is a factor of 4/3, which makes the width 1200.
    // cv::Size takes the width first.
    EXPECT_EQ(review.size(), cv::Size(1200, 1600));
    // The outline of the first panel is drawn in green over its black frame.
    const cv::Rect first = storyboard_page(2, 2).frames[0];
    const double scale = 1600.0 / 1200.0;
    // at() takes the row first. The point is half way down the left side of the first frame, moved
    // from page to review pixels by the same 4/3.
    const cv::Vec3b on_left_side = review.at<cv::Vec3b>(cvRound((first.y + first.height / 2) * scale), cvRound(first.x * scale));
    // Channels are in the order blue, green, red. High green rules out the black frame and low red
    // the white paper; the limits leave room for JPEG losses.
    EXPECT_GT(on_left_side[1], 120);
    EXPECT_LT(on_left_side[2], 100);
    // A page without panels gets its review picture too.
    EXPECT_FALSE(cv::imread(QDir(review_dir).filePath(QStringLiteral("blank.png.review.jpg")).toStdString()).empty());
}

// Pages of one file name from different folders, and the same page twice.
TEST_F(ExportCommand, ReviewPicturesOfPagesOfTheSameNameDoNotReplaceEachOther) {
    QDir(temp.path()).mkpath(QStringLiteral("a"));
    QDir(temp.path()).mkpath(QStringLiteral("b"));
    const QString first = write_page(storyboard_page(2, 2).image, temp.filePath(QStringLiteral("a/page.png")));
    // Wider than high, unlike the first page, so that the size of a review picture tells which
    // page it shows.
    const QString second = write_page(storyboard_page(1, 1, {1200, 900}).image, temp.filePath(QStringLiteral("b/page.png")));
    const QString review_dir = temp.filePath(QStringLiteral("review"));

    const CommandResult result = export_pages({QStringLiteral("--review"), review_dir}, {first, second, first, first});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, first.toStdString() + ": 4 panels (found) -> panel_001.jpg .. panel_004.jpg\n" +
                              second.toStdString() + ": 1 panel (found) -> panel_005.jpg\n" +
                              first.toStdString() + ": 4 panels (found) -> panel_006.jpg .. panel_009.jpg\n" +
                              first.toStdString() + ": 4 panels (found) -> panel_010.jpg .. panel_013.jpg\n" +
                              "13 panels from 4 pages written to " + out_dir.toStdString() + "\n");
    // Listed in the order of the pages. The first takes the plain name; the second finds it taken
    // and puts its folder in front. The first page's second turn becomes a_page.png for the same
    // reason, and its third, with that taken as well, gets _2. The landscape page is 1200 x 1600 /
    // 900 = 2133 pixels wide.
    const std::pair<const char*, cv::Size> reviews[] = {
        {"page.png.review.jpg", {1200, 1600}},
        {"b_page.png.review.jpg", {2133, 1600}},
        {"a_page.png.review.jpg", {1200, 1600}},
        {"a_page.png_2.review.jpg", {1200, 1600}},
    };
    for (const auto& [name, size] : reviews) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cv::imread(QDir(review_dir).filePath(QLatin1String(name)).toStdString()).size(), size);
    }
    // Four pages, four pictures: a fifth file would mean a name outside the list above.
    EXPECT_EQ(QDir(review_dir).entryList(QDir::Files).size(), 4);
}

TEST_F(ExportCommand, ProgressGoesToATerminalOnlyAndIsClearedBeforeEachPageLine) {
    const QStringList arguments{QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir,
                                QStringLiteral("--width"), QStringLiteral("900"), two, blank};
    std::ostringstream out, err;
    // Called directly because run_quadlift does not pass the last argument, which turns on the
    // progress meant for a terminal. The status is 1 because of the blank page.
    EXPECT_EQ(run_command(arguments, out, err, true), 1);
    // Back to the start of the line, then erase to its end.
    const std::string clear = "\r\033[K";
    // Each progress text is cleared twice over: once before it is written and once before the
    // page's own line goes to the other stream. That is why two clears meet between the pages. No
    // line break is written, so the progress stays on one line of the terminal.
    EXPECT_EQ(err.str(), clear + "quadlift: page 1 of 2: " + two.toStdString() + clear + clear +
                             "quadlift: page 2 of 2: " + blank.toStdString() + clear);
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

TEST_F(ExportCommand, UsageErrorsWriteNothingAndExitTwo) {
    // Among these are values out of range or not whole, --start together with --continue, two
    // commands at once, options that belong to the other command, and calls without a page, a
    // folder or a command.
    const QStringList cases[] = {
        {QStringLiteral("--export-panels"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--mode"), QStringLiteral("720 tall"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--start"), QStringLiteral("-1"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--start"), QStringLiteral("2.5"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--start"), QStringLiteral("3"), QStringLiteral("--continue"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--width"), QStringLiteral("99"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--colour"), four},
        {QStringLiteral("--export-panels"), QStringLiteral("--find-panels"), QStringLiteral("--out"), out_dir, four},
        {QStringLiteral("--find-panels"), QStringLiteral("--out"), out_dir, four},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir, QStringLiteral("--save"), four},
        {QStringLiteral("--find-panels"), QStringLiteral("--ignore-saved"), four},
        {QStringLiteral("--find-panels")},
        {four},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CommandResult result = run_quadlift(arguments);
        EXPECT_EQ(result.status, 2);
        // Message and usage text both go to the error stream, so a reader of the standard output
        // gets nothing.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("quadlift: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("Usage: quadlift"), std::string::npos);
        // No case clears the folder, so this also fails for the cases after one that creates it.
        EXPECT_FALSE(QFileInfo::exists(out_dir));
    }
}

// Needs no pages, hence no fixture. Help that was asked for goes to the standard output, while the
// usage text after an error goes to the error stream.
TEST(CommandHelp, GoesToStandardOutputWithStatusZero) {
    for (const char* option : {"--help", "-h"}) {
        const CommandResult result = run_quadlift({QLatin1String(option)});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("--export-panels --out DIR"), std::string::npos);
        EXPECT_NE(result.out.find("--find-panels [--save] [--details] PAGE..."), std::string::npos);
        EXPECT_NE(result.out.find("--ignore-saved"), std::string::npos);
    }
}

}  // namespace
}  // namespace quadlift::testing
