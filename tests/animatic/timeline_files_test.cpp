/*
 * Checks the timeline files made from one small animatic: Final Cut XML, OpenTimelineIO JSON and
 * an MLT project. The fixture writes five panels with known holds to a temporary folder; each test
 * adjusts the animatic, exports it and reads the result back with Qt's parsers. XML is flattened
 * into a list of paths and texts, so that a whole column of values, such as the start of every
 * clip, is compared at once. One test hands the written files to external programs, and the last
 * covers reading the list of kinds and naming a file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include "animatic/animatic_files.h"
#include "animatic/final_cut_xml.h"
#include "animatic/mlt_xml.h"
#include "animatic/otio_json.h"
#include "animatic/support/animatic_fixture.h"

namespace quadlift {
namespace {

using testing::panel_files;
using testing::run_program;

constexpr FrameRate fps_23_976{24000, 1001};

// The elements of an XML file as paths ("xmeml/sequence/duration") with
// their text, in document order.
struct XmlElement {
    QString path;
    QString text;
    QXmlStreamAttributes attributes;
};
// Walks the stream once, keeping the names of the open elements in `path` and their positions in
// `elements` in `open`. An element is added when it starts, which puts parents before their
// children. Malformed XML ends the loop and fails the calling test, but the elements read so far
// are still returned.
std::vector<XmlElement> read_elements(const QByteArray& bytes) {
    std::vector<XmlElement> elements;
    QXmlStreamReader xml(bytes);
    QStringList path;
    std::vector<std::size_t> open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            // Taken before the element is added, so it is the index the element is about to get.
            // An index stays right when the vector grows, where a pointer would not.
            open.push_back(elements.size());
            elements.push_back({path.join(QLatin1Char('/')), {}, xml.attributes()});
        } else if (xml.isCharacters() && !xml.isWhitespace() && !open.empty()) {
            // Text goes to the innermost open element only: a parent does not collect the text of
            // its children. It is appended because the reader may deliver one text in several
            // pieces.
            elements[open.back()].text += xml.text();
        } else if (xml.isEndElement()) {
            // Both stacks shrink together, so that the last entry of each means the same element.
            path.removeLast();
            open.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

// Gives one entry per element with exactly this path, in document order. Siblings with the same
// path all match, so the path of a clip's name yields the names of all the clips. An element
// without text gives an empty string, which keeps the entries lined up.
QStringList texts(const std::vector<XmlElement>& elements, const QString& path) {
    QStringList found;
    for (const XmlElement& element : elements)
        if (element.path == path) found << element.text;
    return found;
}

// The path a file://localhost/ URL names.
QString local_file(const QString& url) {
    // Strict mode rejects a raw space, which the tolerant mode would quietly repair, so an
    // unescaped folder name fails here.
    const QUrl parsed(url, QUrl::StrictMode);
    EXPECT_TRUE(parsed.isValid()) << url.toStdString();
    EXPECT_EQ(parsed.scheme(), QStringLiteral("file"));
    EXPECT_EQ(parsed.host(), QStringLiteral("localhost"));
    // The path comes back decoded, "%20" as a space, and can be compared with the clip's file name
    // directly.
    return parsed.path();
}

// Turns expected numbers into text, because that is how element contents arrive.
QStringList numbers(const std::vector<std::int64_t>& values) {
    QStringList list;
    for (std::int64_t value : values) list << QString::number(value);
    return list;
}

// The animatic that the tests share in form but not in state: GoogleTest builds a new fixture for
// each test, so a test may change the rate or the sound without touching the others.
class TimelineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a temporary folder nothing below can work, and a fatal failure in SetUp skips
        // the test body.
        ASSERT_TRUE(scratch.isValid());
        // A folder name with a space and a letter beyond ASCII, which URLs must carry.
        folder = scratch.filePath(QStringLiteral("Shot 12 – año"));
        animatic = panel_files(folder, {{320, 180}, {180, 320}, {200, 200}, {400, 100}, {96, 54}}, holds);
        // The frame width differs from the width of every panel, so a test can tell the size of
        // the sequence from the size of a picture.
        animatic.frame = {160, 90};
    }

    // Removes the folder and everything rendered into it when the fixture is destroyed.
    QTemporaryDir scratch;
    QString folder;
    // They add up to 99 frames, with the panels starting at 0, 48, 61, 62 and 92. The hold of 1
    // covers the shortest clip, where mistaking an inclusive end for an exclusive one shows at
    // once.
    const std::vector<std::int64_t> holds{48, 13, 1, 30, 7};
    Animatic animatic;
};

TEST_F(TimelineFiles, EditorsXmlHoldsEachPanelForItsHoldWithItsFileAndThePageMarkers) {
    // The fixture writes no such sound file; the test looks only at the path and at the length,
    // which is given as more than the 99 of the pictures.
    animatic.sound = AnimaticSound{QDir(folder).absoluteFilePath(QStringLiteral("dialogue take 2.wav")), 500};
    const auto xml = read_elements(final_cut_xml(animatic));
    const QString sequence = QStringLiteral("xmeml/sequence/");
    const QString clip = sequence + QStringLiteral("media/video/track/clipitem/");
    EXPECT_EQ(texts(xml, sequence + QStringLiteral("duration")), QStringList{QStringLiteral("99")});
    EXPECT_EQ(texts(xml, sequence + QStringLiteral("rate/timebase")), QStringList{QStringLiteral("24")});
    EXPECT_EQ(texts(xml, sequence + QStringLiteral("rate/ntsc")), QStringList{QStringLiteral("FALSE")});
    const QString format = sequence + QStringLiteral("media/video/format/samplecharacteristics/");
    EXPECT_EQ(texts(xml, format + QStringLiteral("width")), QStringList{QStringLiteral("160")});
    EXPECT_EQ(texts(xml, format + QStringLiteral("height")), QStringList{QStringLiteral("90")});
    EXPECT_EQ(texts(xml, format + QStringLiteral("pixelaspectratio")), QStringList{QStringLiteral("square")});

    EXPECT_EQ(texts(xml, clip + QStringLiteral("name")),
              (QStringList{"panel_001", "panel_002", "panel_003", "panel_004", "panel_005"}));
    // Each start is the sum of the holds before it: 48, then 48 + 13 = 61, 61 + 1 = 62 and 62 + 30
    // = 92. The end is exclusive, so each clip ends on the number where the next one starts.
    EXPECT_EQ(texts(xml, clip + QStringLiteral("start")), numbers({0, 48, 61, 62, 92}));
    EXPECT_EQ(texts(xml, clip + QStringLiteral("end")), numbers({48, 61, 62, 92, 99}));
    // Within its own source every still runs from 0, so its out point equals its hold and not its
    // place in the sequence.
    EXPECT_EQ(texts(xml, clip + QStringLiteral("in")), numbers({0, 0, 0, 0, 0}));
    EXPECT_EQ(texts(xml, clip + QStringLiteral("out")), numbers(holds));
    EXPECT_EQ(texts(xml, clip + QStringLiteral("duration")), numbers(holds));
    // These are the sizes of the image files themselves, unlike the 160 by 90 of the sequence
    // above.
    EXPECT_EQ(texts(xml, clip + QStringLiteral("file/media/video/samplecharacteristics/width")),
              numbers({320, 180, 200, 400, 96}));

    const QStringList urls = texts(xml, clip + QStringLiteral("file/pathurl"));
    // Fatal, because the loop uses the same index into the animatic's clips.
    ASSERT_EQ(urls.size(), 5);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        EXPECT_TRUE(urls[i].startsWith(QStringLiteral("file://localhost/"))) << urls[i].toStdString();
        // Characters beyond ASCII are escaped byte by byte in UTF-8: the dash becomes E2 80 93 and
        // the ñ becomes C3 B1.
        EXPECT_TRUE(urls[i].contains(QStringLiteral("Shot%2012%20%E2%80%93%20a%C3%B1o/"))) << urls[i].toStdString();
        EXPECT_EQ(local_file(urls[i]), animatic.clips[std::size_t(i)].file);
    }
    // Two panels a page: markers at the first panel of each of the three pages.
    EXPECT_EQ(texts(xml, sequence + QStringLiteral("marker/name")), (QStringList{"page01.jpg", "page02.jpg", "page03.jpg"}));
    // Panels 1, 3 and 5 open the pages, so these are their starts from the list above.
    EXPECT_EQ(texts(xml, sequence + QStringLiteral("marker/in")), numbers({0, 61, 92}));

    // The sound from the start, as long as the pictures where it is longer.
    const QString sound = sequence + QStringLiteral("media/audio/track/clipitem/");
    EXPECT_EQ(texts(xml, sound + QStringLiteral("end")), numbers({99}));
    // value(0) gives an empty string when there is no URL, so a missing sound clip fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(local_file(texts(xml, sound + QStringLiteral("file/pathurl")).value(0)), animatic.sound->file);
}

TEST_F(TimelineFiles, EditorsXmlAt23976IsTimebase24Ntsc) {
    // Only the rate changes; the holds are counts of frames and stay as they are.
    animatic.rate = fps_23_976;
    const auto xml = read_elements(final_cut_xml(animatic));
    // The rate is repeated at several levels of the format, so every element whose path ends this
    // way is checked, not just that of the sequence.
    for (const XmlElement& element : xml) {
        if (element.path.endsWith(QStringLiteral("rate/timebase"))) EXPECT_EQ(element.text, QStringLiteral("24"));
        if (element.path.endsWith(QStringLiteral("rate/ntsc"))) EXPECT_EQ(element.text, QStringLiteral("TRUE"));
    }
    // The loop would pass on a document without any rate, so this makes sure that there is one.
    EXPECT_FALSE(texts(xml, QStringLiteral("xmeml/sequence/rate/ntsc")).isEmpty());
}

TEST_F(TimelineFiles, OpenTimelineIoHoldsEachPanelAtTheRateWithThePageMarkers) {
    animatic.rate = fps_23_976;
    // Bytes that are not valid JSON give an empty object, which the first schema check then
    // reports.
    const QJsonObject timeline = QJsonDocument::fromJson(otio_json(animatic)).object();
    EXPECT_EQ(timeline[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("Timeline.1"));
    const QJsonObject stack = timeline[QStringLiteral("tracks")].toObject();
    EXPECT_EQ(stack[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("Stack.1"));
    const QJsonArray tracks = stack[QStringLiteral("children")].toArray();
    // Without a sound there is the video track alone; the end of this test adds a sound and
    // expects a second one.
    ASSERT_EQ(tracks.size(), 1);
    const QJsonObject track = tracks[0].toObject();
    EXPECT_EQ(track[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("Track.1"));
    EXPECT_EQ(track[QStringLiteral("kind")].toString(), QStringLiteral("Video"));
    const QJsonArray clips = track[QStringLiteral("children")].toArray();
    ASSERT_EQ(clips.size(), 5);
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const QJsonObject clip = clips[i].toObject();
        EXPECT_EQ(clip[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("Clip.1"));
        EXPECT_EQ(clip[QStringLiteral("name")].toString(), animatic.clips[std::size_t(i)].name);
        const QJsonObject range = clip[QStringLiteral("source_range")].toObject();
        EXPECT_EQ(range[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("TimeRange.1"));
        const QJsonObject duration = range[QStringLiteral("duration")].toObject();
        EXPECT_EQ(duration[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("RationalTime.1"));
        // The value is a count of frames and the rate stands beside it, so the hold stays a whole
        // number even at 23.976.
        EXPECT_EQ(duration[QStringLiteral("value")].toDouble(), double(holds[std::size_t(i)]));
        // The rate is a fraction without an exact decimal form, so it is compared within rounding
        // error after its trip through text.
        EXPECT_DOUBLE_EQ(duration[QStringLiteral("rate")].toDouble(), 24000.0 / 1001.0);
        const QJsonObject reference = clip[QStringLiteral("media_reference")].toObject();
        EXPECT_EQ(reference[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("ExternalReference.1"));
        // The URL has the same form as in the Final Cut XML and is decoded by the same helper.
        EXPECT_EQ(local_file(reference[QStringLiteral("target_url")].toString()), animatic.clips[std::size_t(i)].file);
        EXPECT_TRUE(reference[QStringLiteral("available_range")].isObject());
    }
    const QJsonArray markers = track[QStringLiteral("markers")].toArray();
    ASSERT_EQ(markers.size(), 3);
    // The starts of panels 1, 3 and 5, as in the XML test: 48 + 13 = 61 and 61 + 1 + 30 = 92.
    const double marker_starts[] = {0, 61, 92};
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const QJsonObject marker = markers[i].toObject();
        EXPECT_EQ(marker[QStringLiteral("OTIO_SCHEMA")].toString(), QStringLiteral("Marker.2"));
        EXPECT_EQ(marker[QStringLiteral("name")].toString(), QStringLiteral("page%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        const QJsonObject start =
            marker[QStringLiteral("marked_range")].toObject()[QStringLiteral("start_time")].toObject();
        EXPECT_EQ(start[QStringLiteral("value")].toDouble(), marker_starts[i]);
    }

    // This sound is shorter than the pictures, and the animatic is exported again to see the track
    // appear.
    animatic.sound = AnimaticSound{QDir(folder).absoluteFilePath(QStringLiteral("dialogue.wav")), 40};
    const QJsonArray with_sound =
        QJsonDocument::fromJson(otio_json(animatic)).object()[QStringLiteral("tracks")].toObject()[QStringLiteral(
            "children")].toArray();
    ASSERT_EQ(with_sound.size(), 2);
    EXPECT_EQ(with_sound[1].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("Audio"));
}

// Collects two views of each hold: the length property of its producer and the out point of its
// playlist entry. The two differ by one, since MLT counts the out point as the last frame shown.
TEST_F(TimelineFiles, MltProjectHasAStillOfEachHoldInOnePlaylist) {
    const auto mlt = read_elements(mlt_xml(animatic));
    std::vector<std::int64_t> outs, lengths;
    for (const XmlElement& element : mlt) {
        if (element.path == QStringLiteral("mlt/playlist/entry"))
            outs.push_back(element.attributes.value(QStringLiteral("out")).toLongLong());
        if (element.path == QStringLiteral("mlt/producer/property") &&
            element.attributes.value(QStringLiteral("name")) == QStringLiteral("length"))
            lengths.push_back(element.text.toLongLong());
    }
    EXPECT_EQ(lengths, holds);
    // A hold of 48 plays frames 0 to 47, and the hold of 1 plays frame 0 only, so its out point is
    // 0.
    EXPECT_EQ(outs, (std::vector<std::int64_t>{47, 12, 0, 29, 6}));
    const auto profile = std::find_if(mlt.begin(), mlt.end(), [](const XmlElement& e) { return e.path == "mlt/profile"; });
    // Fatal, because the iterator is dereferenced below.
    ASSERT_NE(profile, mlt.end());
    EXPECT_EQ(profile->attributes.value(QStringLiteral("width")), QStringLiteral("160"));
    EXPECT_EQ(profile->attributes.value(QStringLiteral("frame_rate_num")), QStringLiteral("24"));
}

// What real programs make of the files: xmllint validates the XML, melt
// renders the project and ffprobe counts its frames.
TEST_F(TimelineFiles, RealProgramsReadThem) {
    // All three kinds go through the same writer into the panel folder, whose name has a space and
    // non-ASCII letters, so the programs below must cope with such paths too.
    const AnimaticWrite written = write_animatic_files(
        animatic, {AnimaticKind::xml, AnimaticKind::otio, AnimaticKind::mlt}, folder, QStringLiteral("panel_animatic"));
    // The message is built only when the check fails, and then the list has a first entry to show.
    ASSERT_TRUE(written.failures.empty()) << written.failures.front().toStdString();
    ASSERT_EQ(written.written.size(), 3);
    const QDir dir(folder);
    // The OpenTimelineIO file is JSON and is left out here.
    for (const char* file : {"panel_animatic.xml", "panel_animatic.mlt"}) {
        const auto lint = run_program(QStringLiteral("xmllint"), {QStringLiteral("--noout"), dir.filePath(file)});
        EXPECT_TRUE(lint.ok) << file << ": " << lint.err.toStdString();
        // xmllint can print a warning and still exit with 0, so its error output must be empty as
        // well.
        EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();
    }

    // Set before melt starts, because a child process inherits the environment. With the offscreen
    // platform Qt needs no display. The setting lasts for the rest of the test process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString rendered = scratch.filePath(QStringLiteral("rendered.mkv"));
    // Renders to a lossless codec with the sound turned off, so the file holds just the pictures
    // to be counted.
    const auto melt = run_program(QStringLiteral("melt"), {dir.filePath(QStringLiteral("panel_animatic.mlt")),
                                                           QStringLiteral("-consumer"),
                                                           QStringLiteral("avformat:") + rendered,
                                                           QStringLiteral("vcodec=ffv1"), QStringLiteral("an=1")});
    ASSERT_TRUE(melt.ok) << melt.err.toStdString();
    // -count_frames makes ffprobe decode the stream and count what it reads, rather than rely on a
    // number stored in the file.
    const auto probe = run_program(QStringLiteral("ffprobe"),
                                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                    QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                    QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames,width,height,r_frame_rate"),
                                    QStringLiteral("-of"), QStringLiteral("json"), rendered});
    ASSERT_TRUE(probe.ok) << probe.err.toStdString();
    const QJsonObject stream =
        QJsonDocument::fromJson(probe.out.toUtf8()).object()[QStringLiteral("streams")].toArray()[0].toObject();
    // ffprobe writes this count as a JSON string, hence the step through text. The holds add up to
    // 99 frames.
    EXPECT_EQ(stream[QStringLiteral("nb_read_frames")].toString().toLongLong(), running_frames(animatic));
    EXPECT_EQ(stream[QStringLiteral("width")].toInt(), 160) << "the project's own profile";
    EXPECT_EQ(stream[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("24/1"));
}

TEST(AnimaticKinds, ReadFromAListInOneOrder) {
    // The result follows a fixed order and not the typed one: xml comes first although mp4 was
    // typed first.
    EXPECT_EQ(parse_kinds(QStringLiteral("mp4,xml")), (std::vector<AnimaticKind>{AnimaticKind::xml, AnimaticKind::mp4}));
    // Repeated names count once, and spaces and letter case are ignored.
    EXPECT_EQ(parse_kinds(QStringLiteral("otio, otio,MLT")),
              (std::vector<AnimaticKind>{AnimaticKind::otio, AnimaticKind::mlt}));
    // One unknown name refuses the whole list, so "xml,avi" does not fall back to xml, and a list
    // without any name is refused too.
    for (const char* refused : {"", ",", "xml,avi", "edl"}) EXPECT_FALSE(parse_kinds(QString::fromLatin1(refused)));
    // The two functions together turn the prefix "panel_" into a full file name: "animatic" is
    // joined to it, then the extension of the kind.
    EXPECT_EQ(animatic_file_name(animatic_name_for(QStringLiteral("panel_")), AnimaticKind::otio),
              QStringLiteral("panel_animatic.otio"));
}

}  // namespace
}  // namespace quadlift
