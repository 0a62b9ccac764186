// The command line and the marks kept beside each page: --export-panels takes
// them, --ignore-saved does not, --find-panels --save writes them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "command_run.h"
#include "storyboard/sidecar_file.h"
#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

// A file that is missing reads the same as an empty one; the export test relies on this to compare
// "no marks" with an empty QByteArray.
QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed on
// return, so the command run afterwards sees all the bytes.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test two fresh pages, four with 4 frames and two with 2, and marks for four that hold
// only its first 2 frames. The number of panels reported thus tells whether the marks were used or
// the panels found. The marks stay in memory until a test writes them.
class SavedMarksOnTheCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid() && data.isValid());
        // Points the user's data folder at a temporary one, so the runs neither touch the tester's
        // own data nor depend on it.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const StoryboardPage page = storyboard_page(2, 2);
        four = write_page(page.image, temp.filePath(QStringLiteral("four.png")));
        two = write_page(storyboard_page(1, 2).image, temp.filePath(QStringLiteral("two.png")));
        // Two of the four frames, checked, at another working width and with colours adjusted.
        marks.file_name = QStringLiteral("four.png");
        // Needs the page on disk, so it has to come after write_page.
        marks.identity = *identify_page(four);
        marks.page_size = page.image.size();
        marks.working_width = 1800;
        marks.checked = true;
        marks.colours = ColourSettings{30, 1.2, 0.5};
        // The first two frames are the top row. The first is 325 x 475 at (90, 90), which gives
        // corners at x = 90 and 415 and y = 90 and 565, clockwise from the top left.
        for (int i = 0; i < 2; ++i) {
            const cv::Rect f = page.frames[static_cast<std::size_t>(i)];
            marks.panels.push_back({cv::Point2d(f.x, f.y), cv::Point2d(f.br().x, f.y), cv::Point2d(f.br().x, f.br().y),
                                    cv::Point2d(f.x, f.br().y)});
        }
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // Page four always goes first, so its panels are numbered from 001 and its line opens the
    // output.
    CommandResult export_pages(const QStringList& options, const QString& out) {
        return run_quadlift(QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), out} + options +
                            QStringList{four, two});
    }

    QTemporaryDir temp, data;
    QString four, two;
    SavedMarks marks;
};

TEST_F(SavedMarksOnTheCommandLine, ExportTakesMarksOfThisVeryPageAndFindsTheOthers) {
    const QString marks_file = marks_beside(four);
    const std::string saved = four.toStdString() + ": 2 panels (saved marks) -> panel_001.jpg .. panel_002.jpg\n";
    const std::string found = four.toStdString() + ": 4 panels (found) -> panel_001.jpg .. panel_004.jpg\n";
    // Stops before the file names, since the numbers depend on page four: two's panels start at
    // 003 after saved marks and at 005 after found panels.
    const std::string found_two = two.toStdString() + ": 2 panels (found) -> ";
    const std::string changed = "quadlift: " + four.toStdString() +
                                ": page changed since its marks were saved; its panels are found instead\n";
    const std::string damaged = "quadlift: " + four.toStdString() + ": its saved marks in " +
                                marks_file.toStdString() + " cannot be read (not JSON: ";
    // Everything but the hash still fits the page, so only the identity can be the reason to turn
    // these marks down.
    SavedMarks of_another_page = marks;
    of_another_page.identity.sha256 = QByteArray(64, '0');
    // first_line and err_start are compared as beginnings only; an empty err_start means that
    // nothing at all may be printed as an error.
    struct Case {
        const char* name;
        QByteArray marks_file;  // empty: none
        QStringList options;
        std::string first_line;
        std::string err_start;
    };
    const Case cases[] = {
        {"no marks", {}, {}, found, ""},
        {"marks of this page", marks_json(marks), {}, saved, ""},
        {"at a width given", marks_json(marks), {QStringLiteral("--width"), QStringLiteral("900")}, saved, ""},
        {"ignored", marks_json(marks), {QStringLiteral("--ignore-saved")}, found, ""},
        {"marks of the page before a rescan", marks_json(of_another_page), {}, found, changed},
        {"damaged marks", marks_json(marks).left(40), {}, found, damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one marks file, so the one left by the case before has to go first.
        QFile::remove(marks_file);
        if (!c.marks_file.isEmpty()) write_bytes(marks_file, c.marks_file);
        // Each case exports into a folder of its own name; the comparison after the loop finds its
        // pictures by these names.
        const QString out = temp.filePath(QString::fromLatin1(c.name));
        const CommandResult result = export_pages(c.options, out);
        // Marks that are out of date or damaged cost a message, not the export: the status stays
        // 0.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.substr(0, c.first_line.size()), c.first_line) << result.out;
        EXPECT_NE(result.out.find(found_two), std::string::npos) << result.out;
        EXPECT_EQ(result.err.substr(0, c.err_start.size()), c.err_start) << result.err;
        // An empty beginning matches any text, so the check above can't notice an unexpected
        // message.
        if (c.err_start.empty()) EXPECT_EQ(result.err, "");
        EXPECT_EQ(bytes_of(marks_file), c.marks_file) << "the command line never writes marks when exporting";
    }
    // The saved marks' own width and colours, unless a width is given: other pictures.
    const QString at_saved = temp.filePath(QStringLiteral("marks of this page/panel_001.jpg"));
    const QString at_given = temp.filePath(QStringLiteral("at a width given/panel_001.jpg"));
    // Without this, a missing picture would count as different from the other one and the next
    // check would pass.
    EXPECT_FALSE(bytes_of(at_saved).isEmpty());
    EXPECT_NE(bytes_of(at_saved), bytes_of(at_given));
}

TEST_F(SavedMarksOnTheCommandLine, FindWithSaveKeepsTheFoundPanelsOfPagesWithoutMarksReadyToCheck) {
    // Marks that can't be read still count as marks: --save must leave them as they are, since
    // overwriting them could destroy someone's work.
    const QByteArray damaged = "{ not marks";
    write_bytes(marks_beside(four), damaged);
    // Run before the one with --save, to show that finding alone writes nothing and to have its
    // output for comparison.
    const CommandResult plain = run_quadlift({QStringLiteral("--find-panels"), four, two});
    EXPECT_FALSE(QFile::exists(marks_beside(two))) << "only --save writes";
    const CommandResult saving = run_quadlift({QStringLiteral("--find-panels"), QStringLiteral("--save"), four, two});
    EXPECT_EQ(saving.status, 0) << saving.err;
    EXPECT_EQ(saving.out, plain.out) << "the printed panels are the same";
    EXPECT_EQ(saving.err, "quadlift: marks saved for 1 page; 1 page has saved marks already, left as they are\n");
    EXPECT_EQ(bytes_of(marks_beside(four)), damaged);

    const MarksRead read = parse_marks(bytes_of(marks_beside(two)));
    ASSERT_TRUE(read.marks) << read.problem.toStdString();
    // Found panels are saved as not yet checked, with no colours, and with the working width of
    // 7000 since no width was given.
    EXPECT_FALSE(read.marks->checked);
    EXPECT_EQ(read.marks->working_width, 7000);
    EXPECT_FALSE(read.marks->colours);
    EXPECT_EQ(read.marks->identity, *identify_page(two));
    EXPECT_EQ(read.marks->page_size, cv::Size(900, 1200));
    ASSERT_EQ(read.marks->panels.size(), 2u);
    // The corners printed, to their one decimal.
    const QJsonArray printed = QJsonDocument::fromJson(QByteArray::fromStdString(plain.out)).object().value(two).toArray();
    ASSERT_EQ(printed.size(), 2);
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t k = 0; k < 4; ++k) {
            const QJsonArray corner = printed[static_cast<qsizetype>(i)].toArray()[static_cast<qsizetype>(k)].toArray();
            // Rounding to one decimal moves a value by at most 0.05, as when 90.04 is printed as
            // 90.0; the extra 0.001 allows for floating-point error.
            EXPECT_NEAR(read.marks->panels[i][k].x, corner[0].toDouble(), 0.051) << i << ", " << k;
            EXPECT_NEAR(read.marks->panels[i][k].y, corner[1].toDouble(), 0.051) << i << ", " << k;
        }

    const CommandResult exported = export_pages({QStringLiteral("--ignore-saved")}, temp.filePath(QStringLiteral("a")));
    EXPECT_NE(exported.out.find(two.toStdString() + ": 2 panels (found) -> "), std::string::npos) << exported.out;
    // Exporting takes the marks just saved although nobody has checked them. The line is searched
    // for anywhere in the output because page four's comes first.
    const CommandResult again = export_pages({}, temp.filePath(QStringLiteral("b")));
    EXPECT_NE(again.out.find(two.toStdString() + ": 2 panels (saved marks) -> "), std::string::npos) << again.out;
}

}  // namespace
}  // namespace quadlift::testing
