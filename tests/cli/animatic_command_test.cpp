// --export-panels --animatic: the panels written, then the animatic of them,
// each held for its hold in its page's marks or the default one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "animatic/default_hold.h"
#include "command_run.h"
#include "storyboard/sidecar_file.h"
#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

// An unreadable file gives an empty array, so a check on its contents fails there instead of
// stopping the run.
QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clip names and holds under the video track of editors' XML.
struct Clips {
    // Both lists follow the order of the clips in the file, so names[i] and holds[i] belong to the
    // same clip. A hold is kept as the text of the clip's out point, a count of frames.
    QStringList names;
    QStringList holds;
};
// Keeps the names of the open elements as a stack and matches on the end of the joined path. A
// name deeper in a clip, such as clipitem/file/name, does not match, nor does a clip under an
// audio track. A file that cannot be opened gives empty lists; a parse error also ends the loop,
// with the clips read so far.
Clips xml_clips(const QString& file) {
    QFile in(file);
    Clips clips;
    if (!in.open(QIODevice::ReadOnly)) return clips;
    QXmlStreamReader xml(&in);
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            const QString at = path.join(QLatin1Char('/'));
            if (at.endsWith(QStringLiteral("video/track/clipitem/name"))) clips.names << xml.readElementText();
            else if (at.endsWith(QStringLiteral("video/track/clipitem/out"))) clips.holds << xml.readElementText();
            else continue;
            // readElementText has already read past the end tag, so the branch below will not see
            // it and the name has to come off the stack here. Other elements skip this by the
            // continue and are popped at their own end tag.
            path.removeLast();
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    return clips;
}

// Two pages of two panels, four panels in all: the first page has saved marks with holds, the
// second has none. That lets one run show saved holds next to the default.
class AnimaticOnTheCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid() && data.isValid());
        // Set before the marks are written. The command runs in this same process, so it sees the
        // same data folder as the fixture.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const StoryboardPage page = storyboard_page(2, 1);
        four = write_page(page.image, temp.filePath(QStringLiteral("four.png")));
        two = write_page(storyboard_page(1, 2).image, temp.filePath(QStringLiteral("two.png")));
        // The first page's two panels saved with holds at 25 fps: 2 s and its
        // own name, and the default hold.
        SavedMarks marks;
        marks.file_name = QStringLiteral("four.png");
        // The identity is taken from the written file, so the page has to be on disk before its
        // marks can be made.
        marks.identity = *identify_page(four);
        marks.page_size = page.image.size();
        // Corners go top left, top right, bottom right, bottom left. br() is x + width and y +
        // height, one past the last pixel.
        for (const cv::Rect& f : page.frames)
            marks.panels.push_back({cv::Point2d(f.x, f.y), cv::Point2d(f.br().x, f.y), cv::Point2d(f.br().x, f.br().y),
                                    cv::Point2d(f.x, f.br().y)});
        marks.hold_rate = FrameRate{25, 1};
        // One entry a panel, in the order of the panels above. 50 frames at 25 fps are the 2 s;
        // the empty entry leaves both hold and name to the defaults.
        marks.timing = {PanelTiming{50, "gag"}, PanelTiming{}};
        ASSERT_FALSE(write_marks(four, marks).failure);
    }
    // The environment outlives the fixture; without this a later test would be pointed at a folder
    // already removed.
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // The options go before the pages, and the page order fixes the numbers: panels 1 and 2 come
    // from the first page, 3 and 4 from the second.
    CommandResult export_with(const QStringList& options) {
        return run_quadlift(QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), out,
                                        QStringLiteral("--width"), QStringLiteral("900"), QStringLiteral("--animatic")} +
                            options + QStringList{four, two});
    }

    QTemporaryDir temp, data;
    QString four, two;
    // Built from temp, so it must stay declared after it. The folder is named but not made, which
    // the test of bad values relies on.
    QString out = temp.filePath(QStringLiteral("out"));
};

TEST_F(AnimaticOnTheCommandLine, HoldsComeFromTheMarksFilesElseTheDefault) {
    // 1+00 is one second and no frames, 24 frames at 24 fps. The total is 48 + 3 x 24 = 120
    // frames, five seconds.
    const CommandResult result = export_with({QStringLiteral("--animatic-kinds"), QStringLiteral("xml,otio,mlt"),
                                              QStringLiteral("--hold"), QStringLiteral("1+00")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // 2 s saved at 25 fps is 48 frames at 24; the three others take the 24 of --hold.
    const std::string last = "Animatic: 4 panels, 0:05+00 at 24 fps -> panel_animatic.xml, .otio, .mlt\n";
    // Without this a shorter output would wrap the unsigned subtraction below and make substr
    // throw.
    ASSERT_GE(result.out.size(), last.size());
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last) << result.out;

    const Clips clips = xml_clips(QDir(out).filePath(QStringLiteral("panel_animatic.xml")));
    EXPECT_EQ(clips.names, (QStringList{"gag", "panel_002", "panel_003", "panel_004"}));
    EXPECT_EQ(clips.holds, (QStringList{"48", "24", "24", "24"}));
    EXPECT_EQ(bytes_of(QDir(out).filePath(QStringLiteral("panel_animatic.xml"))).count("<marker>"), 2) << "one a page";
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("panel_animatic.otio"))));
    EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral("panel_animatic.mp4"))));

    // Without --hold, the default the user last set; another name and rate.
    remember_default_hold(36, rate_24);
    // At 23.976 fps the saved 2 s come to 47.95 frames, rounded to 48, and the remembered 36
    // frames at 24 fps to 35.96, rounded to 36. The total is 48 + 3 x 36 = 156 frames, shown as
    // 6+12 by counting 24 frames to the second.
    const CommandResult remembered =
        export_with({QStringLiteral("--animatic-kinds"), QStringLiteral("xml"), QStringLiteral("--animatic-name"),
                     QStringLiteral("reel 1"), QStringLiteral("--fps"), QStringLiteral("23.976")});
    // Set again before the asserts: a failed ASSERT leaves the test at once, and the 36 would stay
    // in the settings that the other tests of this process share.
    remember_default_hold(48, rate_24);
    ASSERT_EQ(remembered.status, 0) << remembered.err;
    EXPECT_NE(remembered.out.find("Animatic: 4 panels, 0:06+12 at 23.976 fps -> reel 1.xml\n"), std::string::npos)
        << remembered.out;
    EXPECT_EQ(xml_clips(QDir(out).filePath(QStringLiteral("reel 1.xml"))).holds,
              (QStringList{"48", "36", "36", "36"}));
}

TEST_F(AnimaticOnTheCommandLine, WritesAMovieOfExactlyTheHoldsAndLeavesNoPartOfOneThatFails) {
    // No kinds are given, so the movie is written along with the three timelines. 10f means ten
    // frames: 48 + 3 x 10 = 78 frames, or 3+06.
    const CommandResult result =
        export_with({QStringLiteral("--hold"), QStringLiteral("10f"), QStringLiteral("--movie-size"), QStringLiteral("320x180")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Animatic: 4 panels, 0:03+06 at 24 fps -> panel_animatic.xml, .otio, .mlt, .mp4\n"),
              std::string::npos)
        << result.out;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=codec_name,width,height,pix_fmt"), QStringLiteral("-of"),
                                            QStringLiteral("compact"), QDir(out).filePath(QStringLiteral("panel_animatic.mp4"))});
    // Also false when ffprobe cannot be started, so this test needs it on the path.
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.readAllStandardOutput(), "stream|codec_name=h264|width=320|height=180|pix_fmt=yuv420p\n");

    // The movie's name taken by a folder: the timelines are written, the movie is not, nor any part of it.
    const QString blocked = temp.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(QDir(blocked).filePath(QStringLiteral("panel_animatic.mp4"))));
    const CommandResult failed = run_quadlift({QStringLiteral("--export-panels"), QStringLiteral("--out"), blocked,
                                               QStringLiteral("--width"), QStringLiteral("900"), QStringLiteral("--animatic"),
                                               QStringLiteral("--movie-size"), QStringLiteral("320x180"), two});
    // One output that cannot be written gives status 1, while a usage error gives 2.
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("quadlift: cannot write " + QDir(blocked).filePath("panel_animatic.mp4").toStdString()),
              std::string::npos)
        << failed.err;
    EXPECT_NE(failed.out.find("-> panel_animatic.xml, .otio, .mlt\n"), std::string::npos) << failed.out;
    // Hidden entries are listed too, so a partial movie left under a dot name would show up here.
    QStringList left = QDir(blocked).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"panel_001.jpg", "panel_002.jpg", "panel_animatic.mlt", "panel_animatic.mp4",
                                 "panel_animatic.otio", "panel_animatic.xml"}));
    EXPECT_TRUE(QFileInfo(QDir(blocked).filePath(QStringLiteral("panel_animatic.mp4"))).isDir());
}

TEST_F(AnimaticOnTheCommandLine, BadValuesAreUsageErrorsAndWriteNothing) {
    const QString not_sound = temp.filePath(QStringLiteral("notes.txt"));
    // Closed before the command runs, so that the text is on disk when it is opened as a sound.
    QFile notes(not_sound);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a sound");
    notes.close();
    struct Case {
        QStringList options;
        const char* reason;
    };
    // Each reason is the start of the message, not the whole of it. At 24 fps the frames of a hold
    // run from 0 to 23, so 3+24 is refused rather than carried over to 4+00. The last two cases
    // leave out --animatic and must be told that they need it.
    const Case cases[] = {
        {{"--animatic", "--fps", "23"}, "--fps takes 23.976, 24, 25, 29.97 or 30, not \"23\""},
        {{"--animatic", "--hold", "0"}, "--hold: 0 is shorter than a frame"},
        {{"--animatic", "--hold", "abc"}, "--hold: \"abc\" is not a hold: type 3+12"},
        {{"--animatic", "--hold", "3+24"}, "--hold: 24 frames: the frames must be below 24"},
        {{"--animatic", "--animatic-kinds", "xml,avi"}, "--animatic-kinds takes some of xml,otio,mlt,mp4"},
        {{"--animatic", "--movie-size", "1920x1081"}, "--movie-size needs WxH"},
        {{"--animatic", "--animatic-name", "a/b"}, "--animatic-name needs a file name without a slash"},
        {{"--animatic", "--audio", "missing.wav"}, "--audio: "},
        {{"--animatic", "--audio", not_sound}, "--audio: "},
        {{"--fps", "24"}, "--fps belongs to --animatic"},
        {{"--burn-in"}, "--burn-in belongs to --animatic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CommandResult result = run_quadlift(
            QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), out} + c.options + QStringList{two});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.rfind(std::string("quadlift: ") + c.reason, 0), 0u) << result.err;
        // The folder is shared by the cases and not cleared between them, so one that creates it
        // makes the later ones fail too.
        EXPECT_FALSE(QFile::exists(out)) << "nothing is written";
    }
    const CommandResult finding = run_quadlift({QStringLiteral("--find-panels"), QStringLiteral("--animatic"), two});
    EXPECT_EQ(finding.status, 2);
    EXPECT_EQ(finding.err.rfind("quadlift: --animatic belongs to --export-panels", 0), 0u) << finding.err;
}

}  // namespace
}  // namespace quadlift::testing
