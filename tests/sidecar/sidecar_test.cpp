// The marks kept beside each page: the file's format, where it is looked for
// and written, and what a damaged or foreign one gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <opencv2/core.hpp>

#include "sidecar_support.h"
#include "storyboard/sidecar_file.h"

namespace quadlift::testing {
namespace {

// A page file and a data location of its own for each test.
struct SidecarFiles : ::testing::Test {
    // A failed assertion here keeps the test body from running. The variable is set before any
    // marks are looked up or written, so that the data location falls inside a temporary folder
    // and not among the user's own files.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid() && data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        page = folder.filePath(QStringLiteral("page.png"));
        write_file(page, QByteArray("page bytes, as any picture file's"));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    // The identity is read from the page file as it stands, so the file must exist. With any other
    // identity the lookup would report the page as changed.
    SavedMarks marks_of_page(int count = 2) const { return numbered_marks(count, *identify_page(page)); }

    QTemporaryDir folder, data;
    QString page;
};

TEST(MarksFile, WorkingPixelsComeBackExactlyAtTheWidthTheyWereSavedAt) {
    struct Case {
        cv::Size page;
        int width;
    };
    // Upscaled a great deal, a little, and scaled down.
    const Case cases[] = {{{900, 1200}, 7000}, {{900, 1200}, 5000}, {{4961, 7016}, 5000}, {{9000, 6000}, 5000},
                          {{37, 53}, 7000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.page << " at " << c.width);
        const cv::Size working = working_size_for(c.page, c.width);
        // The seed follows from the case, so a failure comes back with the same corners on the
        // next run.
        cv::RNG rng(c.width + c.page.width);
        Panels panels(200);
        for (Panel& panel : panels)
            for (cv::Point& corner : panel.box)
                corner = {rng.uniform(0, working.width), rng.uniform(0, working.height)};
        // The page's edges and corners.
        panels[0].box = {cv::Point(0, 0), cv::Point(working.width - 1, 0),
                         cv::Point(working.width - 1, working.height - 1), cv::Point(0, working.height - 1)};
        SavedMarks marks;
        marks.page_size = c.page;
        marks.working_width = c.width;
        // Sixty-four hex digits are enough here: parse_marks gets only the text and has no page to
        // compare them with.
        marks.identity = {12, QByteArray(64, 'a')};
        // The file keeps corners in the page's own pixels. At 7000 across a page of 900 one
        // working pixel is about 0.129 page pixels, so the corners are fractions and the text must
        // carry enough digits to tell neighbours apart.
        marks.panels = to_file_pixels(panels, c.page, working);

        const MarksRead read = parse_marks(marks_json(marks));
        ASSERT_TRUE(read.marks) << read.problem.toStdString();
        EXPECT_TRUE(*read.marks == marks);
        // Equality is exact, with no tolerance: a corner that came back one pixel off would move a
        // little with every save and reopening.
        const Panels back = to_working_pixels(read.marks->panels, c.page, working);
        ASSERT_EQ(back.size(), panels.size());
        for (std::size_t i = 0; i < panels.size(); ++i) ASSERT_EQ(back[i].box, panels[i].box) << "panel " << i;
    }
}

TEST(MarksFile, IsReadableJsonWithOnePanelPerLine) {
    // Two is an even count, so numbered_marks leaves the page unchecked and the text says false.
    // The second panel starts at (1, 7), one step of the made-up pattern.
    SavedMarks marks = numbered_marks(2, {123, QByteArray(64, 'f')});
    marks.file_name = QStringLiteral("odd \"name\".png");
    marks.colours = ColourSettings{-20, 1.5, 0.3};
    const QByteArray text = marks_json(marks);
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": \"quadlift marks\",\n"
              "  \"version\": 1,\n"
              "  \"page\": {\"file\": \"odd \\\"name\\\".png\", \"bytes\": 123, \"sha256\": \"" +
                  QByteArray(64, 'f') +
                  "\", \"width\": 900, \"height\": 1200},\n"
                  "  \"working_width\": 7000,\n"
                  "  \"checked\": false,\n"
                  "  \"colours\": {\"brightness\": -20, \"contrast\": 1.5, \"saturation\": 0.3},\n"
                  "  \"panels\": [\n"
                  "    [[0, 0], [50.25, 0], [50.25, 80.5], [0, 80.5]],\n"
                  "    [[1, 7], [51.25, 7], [51.25, 87.5], [1, 87.5]]\n"
                  "  ]\n"
                  "}\n");
    // Reading the same text back shows that the quotes escaped in the file name are undone again.
    const MarksRead read = parse_marks(text);
    ASSERT_TRUE(read.marks) << read.problem.toStdString();
    EXPECT_TRUE(*read.marks == marks);
}

// Holds and names live beside the corners; marks written before panels had
// them (no "timing") read as before, every panel at the default hold.
TEST(MarksFile, KeepsEachPanelsHoldAndNameAndNamesABadOne) {
    SavedMarks marks = numbered_marks(3, {123, QByteArray(64, 'f')});
    marks.hold_rate = FrameRate{24000, 1001};
    // One panel has only a hold, one only a name, one neither. An entry writes just what is set,
    // and the empty one still takes its place, because the list is matched to the panels by
    // position.
    marks.timing = {PanelTiming{60, ""}, PanelTiming{std::nullopt, "gag \"take\" ñ"}, PanelTiming{}};
    const QByteArray text = marks_json(marks);
    EXPECT_TRUE(text.endsWith("  ],\n"
                              "  \"frame_rate\": \"23.976\",\n"
                              "  \"timing\": [\n"
                              "    {\"hold\": 60},\n"
                              "    {\"name\": \"gag \\\"take\\\" ñ\"},\n"
                              "    {}\n"
                              "  ]\n"
                              "}\n"))
        << text.toStdString();
    const MarksRead read = parse_marks(text);
    ASSERT_TRUE(read.marks) << read.problem.toStdString();
    EXPECT_TRUE(*read.marks == marks);

    // with_timing lays the list over the panels in order and saved_timing collects it again, so
    // the two must undo each other.
    const Panels panels = with_timing(Panels(3), marks.timing);
    EXPECT_EQ(panels[1].timing.name, "gag \"take\" ñ");
    EXPECT_EQ(saved_timing(panels), marks.timing);
    EXPECT_TRUE(saved_timing(Panels(3)).empty()) << "no timing is written where none was given";

    // The check that the searched text is there matters: replace does nothing when it is not, and
    // the case would then test the good file.
    const auto edited = [&](const char* from, const char* to) {
        QByteArray changed = text;
        EXPECT_TRUE(changed.contains(from)) << from;
        return changed.replace(from, to);
    };
    struct Case {
        QByteArray bytes;
        const char* problem;
    };
    // A case changes one thing in a good text. The holds 0 and 14401 lie just outside the range 1
    // to 14400. The edit of the name leaves valid JSON, since the old name becomes the value of a
    // key \"x\", so the refusal comes from the number 7 and not from the syntax. Panels are
    // counted from 1 in the messages.
    const Case bad[] = {
        {edited("{\"hold\": 60}", "{\"hold\": 0}"), "the hold of panel 1 is not a whole number of frames from 1 to 14400"},
        {edited("{\"hold\": 60}", "{\"hold\": 2.5}"), "the hold of panel 1 is not a whole number"},
        {edited("{\"hold\": 60}", "{\"hold\": \"2+00\"}"), "the hold of panel 1 is not a whole number"},
        {edited("{\"hold\": 60}", "{\"hold\": 14401}"), "the hold of panel 1 is not a whole number"},
        {edited("{\"name\": ", "{\"name\": 7, \"x\": "), "the name of panel 2 is not text"},
        {edited("    {}\n", "    7\n"), "the timing of panel 3 is not an object"},
        {edited(",\n    {}\n", "\n"), "\"timing\" is not a list of one entry for each of the 3 panels"},
        {edited("\"23.976\"", "\"23\""), "\"frame_rate\" is missing or not one of"},
        {edited("  \"frame_rate\": \"23.976\",\n", ""), "\"frame_rate\" is missing"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.problem);
        const MarksRead refused = parse_marks(c.bytes);
        EXPECT_FALSE(refused.marks);
        // Only the beginning is compared, so a message may go on after the words listed.
        EXPECT_TRUE(refused.problem.startsWith(QString::fromUtf8(c.problem))) << refused.problem.toStdString();
    }
}

TEST_F(SidecarFiles, EachKindOfFileBesideThePageGivesItsOwnState) {
    const QByteArray valid = marks_json(marks_of_page());
    // The byte count is the page's own, so the hash alone tells the two pages apart. In the next
    // one the hash is right and the count is one too many. Either difference must be enough.
    const QByteArray other_hash = marks_json(numbered_marks(2, {identify_page(page)->bytes, QByteArray(64, '0')}));
    const QByteArray other_size = marks_json(numbered_marks(2, {identify_page(page)->bytes + 1, identify_page(page)->sha256}));
    const auto edited = [&](const char* from, const QByteArray& to) {
        QByteArray text = valid;
        EXPECT_TRUE(text.contains(from)) << from;
        return text.replace(from, to);
    };
    QByteArray many = valid;
    // The 10001 panels go in ahead of the two already there. The last one's comma is followed by
    // the first old panel, which keeps the JSON valid, so the refusal is for the count.
    many.replace("\"panels\": [\n", "\"panels\": [\n" + QByteArray("[[1, 1], [2, 1], [2, 2], [1, 2]],\n").repeated(10001));
    struct Case {
        const char* name;
        QByteArray bytes;
        SavedState state;
        const char* problem;
    };
    // A changed page is no damage: its file reads well, so it carries no problem text, but its
    // marks are not handed out either. The unreadable ones must say what is wrong, naming the
    // panel and the corner where there is one.
    const Case cases[] = {
        {"valid", valid, SavedState::usable, ""},
        {"another page's hash", other_hash, SavedState::page_changed, ""},
        {"another page's size", other_size, SavedState::page_changed, ""},
        {"malformed JSON", valid.left(valid.size() / 2), SavedState::unreadable, "not JSON: "},
        {"empty", "", SavedState::unreadable, "not JSON: "},
        {"other JSON", "[1, 2]", SavedState::unreadable, "not a file of Quadlift marks"},
        {"a later version", edited("\"version\": 1", "\"version\": 2"), SavedState::unreadable,
         "written by a later Quadlift (format version 2)"},
        {"no checked", edited("  \"checked\": false,\n", ""), SavedState::unreadable, "\"checked\" is missing"},
        {"no panels", edited("\"panels\"", "\"panes\""), SavedState::unreadable, "\"panels\" is missing"},
        {"no hash", edited("\"sha256\"", "\"sha\""), SavedState::unreadable, "\"sha256\" of the page is missing"},
        {"three corners", edited("[[0, 0], [50.25, 0], ", "[[50.25, 0], "), SavedState::unreadable,
         "panel 1 does not have four corners"},
        {"a corner of text", edited("[50.25, 0]", "[\"50\", 0]"), SavedState::unreadable,
         "corner 2 of panel 1 is not a pair of numbers [x, y]"},
        {"checked as text", edited("\"checked\": false", "\"checked\": \"no\""), SavedState::unreadable,
         "\"checked\" is missing or not true or false"},
        {"a huge coordinate", edited("[50.25, 0]", "[1e300, 0]"), SavedState::unreadable,
         "corner 2 of panel 1 lies outside the page"},
        {"beyond the largest number", edited("[50.25, 0]", "[1e999, 0]"), SavedState::unreadable, ""},
        {"a corner off the page", edited("[50.25, 0]", "[50.25, -3]"), SavedState::unreadable,
         "corner 2 of panel 1 lies outside the page"},
        {"a huge page", edited("\"width\": 900", "\"width\": 1e15"), SavedState::unreadable, "\"width\" is missing"},
        {"negative bytes", edited("\"bytes\": ", "\"bytes\": -"), SavedState::unreadable, "\"bytes\" is missing"},
        {"a fractional width", edited("\"working_width\": 7000", "\"working_width\": 7000.5"), SavedState::unreadable,
         "\"working_width\" is missing"},
        {"colours out of range", edited("\"checked\": false", "\"checked\": false, \"colours\": {\"brightness\": 0, "
                                                              "\"contrast\": 9, \"saturation\": 1}"),
         SavedState::unreadable, "\"contrast\" is missing or not a number from 0.5 to 2"},
        {"too many panels", many, SavedState::unreadable, "more than 10000 panels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is written over for each case, so nothing of the case before is left in
        // it.
        write_file(marks_beside(page), c.bytes);
        const SavedLookup found = look_up_marks(page);
        EXPECT_EQ(found.state, c.state) << found.problem.toStdString();
        EXPECT_EQ(found.file, marks_beside(page));
        if (c.state == SavedState::unreadable) {
            EXPECT_TRUE(found.problem.startsWith(QString::fromUtf8(c.problem))) << found.problem.toStdString();
            // An empty expected beginning matches any text, as for the number beyond the largest,
            // so this check is what asks for a message there.
            EXPECT_FALSE(found.problem.isEmpty());
        } else {
            EXPECT_TRUE(found.problem.isEmpty()) << found.problem.toStdString();
        }
        EXPECT_EQ(found.marks.has_value(), c.state == SavedState::usable);
        if (found.marks) EXPECT_TRUE(*found.marks == marks_of_page());
        EXPECT_EQ(file_bytes(marks_beside(page)), c.bytes) << "a file looked at is never changed";
    }
}

TEST_F(SidecarFiles, WrittenBesideThePageUnlessItsFolderRefusesThenInTheDataLocation) {
    EXPECT_EQ(marks_beside(page), folder.filePath(QStringLiteral("page.png.quadlift.json")));
    EXPECT_EQ(look_up_marks(page).state, SavedState::none);
    const MarksWrite beside = write_marks(page, marks_of_page(1));
    EXPECT_FALSE(beside.failure);
    EXPECT_EQ(beside.file, marks_beside(page));
    // The two files are the page and its marks.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "no temporary file left behind";

    // A folder that cannot be written: made read-only, or (for the superuser,
    // whom permissions do not stop) with the file's name taken by a folder.
    QFile::remove(marks_beside(page));
    // In both branches the write beside the page must fail while the data location stays writable,
    // which is what sends the marks there.
    if (geteuid() == 0)
        ASSERT_TRUE(QDir().mkdir(marks_beside(page)));
    else
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    const MarksWrite kept = write_marks(page, marks_of_page(3));
    // Given back before the checks, so that the temporary folder can be emptied at the end even
    // when one of them fails.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The message after << is evaluated only when the check fails, and then failure holds a value.
    EXPECT_FALSE(kept.failure) << kept.failure->toStdString();
    EXPECT_EQ(kept.file, marks_in_data_location(page));
    EXPECT_TRUE(kept.file.startsWith(data.path() + QStringLiteral("/"))) << kept.file.toStdString();
    EXPECT_TRUE(kept.file.endsWith(QStringLiteral("-page.png.quadlift.json"))) << kept.file.toStdString();
    // The lookup is told only the page, so it has to try the data location by itself.
    const SavedLookup found = look_up_marks(page);
    ASSERT_EQ(found.state, SavedState::usable);
    EXPECT_EQ(found.file, kept.file);
    EXPECT_EQ(found.marks->panels.size(), 3u);

    // A page of the same name in another folder keeps its marks apart.
    QTemporaryDir other;
    // No page file exists in that folder, and still the names differ: the part before the dash has
    // to tell folders apart, not pictures.
    EXPECT_NE(marks_in_data_location(other.filePath(QStringLiteral("page.png"))), kept.file);
}

TEST_F(SidecarFiles, TheLaterOfTwoFilesIsUsedAndASpareFileIsNeverWrittenOver) {
    // The third argument names a file that must be left alone. Here it is the place beside the
    // page, so the marks go to the data location although the folder is writable.
    ASSERT_FALSE(write_marks(page, marks_of_page(1), marks_beside(page)).failure);
    EXPECT_FALSE(QFileInfo::exists(marks_beside(page))) << "spared";
    // The pause sets the two files' times apart; written within one tick of the clock, neither
    // would be the later.
    QThread::msleep(20);
    ASSERT_FALSE(write_marks(page, marks_of_page(2)).failure);
    EXPECT_EQ(look_up_marks(page).file, marks_beside(page));
    EXPECT_EQ(look_up_marks(page).marks->panels.size(), 2u);
    QThread::msleep(20);
    ASSERT_FALSE(write_marks(page, marks_of_page(3), marks_beside(page)).failure);
    // Panel counts of 1, 2 and 3 show which write a lookup came from: the file beside the page
    // still holds 2.
    EXPECT_EQ(look_up_marks(page).file, marks_in_data_location(page));
    EXPECT_EQ(look_up_marks(page).marks->panels.size(), 3u);

    const QByteArray first = file_bytes(marks_beside(page));
    // The original stays where it is, so a second copy can be made of it, and that copy takes a
    // new name instead of replacing the first.
    EXPECT_EQ(keep_copy(marks_beside(page)), marks_beside(page) + ".kept");
    EXPECT_EQ(keep_copy(marks_beside(page)), marks_beside(page) + ".kept-2");
    EXPECT_EQ(file_bytes(marks_beside(page) + ".kept-2"), first);
}

// The writer is killed with SIGKILL at random moments, many of them in the
// middle of a write: the file is always one whole state or the one before.
TEST_F(SidecarFiles, AKilledWriteLeavesTheLastWholeFile) {
    // A whole file is there before the first round, so a file that cannot be read afterwards can
    // only come from a killed write.
    ASSERT_FALSE(write_marks(page, marks_of_page(0)).failure);
    const PageIdentity identity = *identify_page(page);
    const int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(QUADLIFT_SIDECAR_WRITER), {page});
        ASSERT_TRUE(writer.waitForStarted());
        // The writer prints only after a finished write. Waiting for that line puts the kill
        // inside its loop and not in the start of the program.
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
        // The upper bound is not included, so the pause is 1 to 39 milliseconds.
        QThread::msleep(QRandomGenerator::global()->bounded(1, 40));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        // A writer that gave up by itself would end with a normal exit, and the round would have
        // tested nothing.
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

        const MarksRead read = parse_marks(file_bytes(marks_beside(page)));
        ASSERT_TRUE(read.marks) << read.problem.toStdString();
        // The count is taken from the file, since the moment of the kill is not known. The writer
        // goes between 2000 and 4000 panels, and the marks follow from the count, so a mixture of
        // two states would not compare equal.
        const int count = static_cast<int>(read.marks->panels.size());
        EXPECT_TRUE(*read.marks == numbered_marks(count, identity)) << count << " panels";
    }
}

}  // namespace
}  // namespace quadlift::testing
