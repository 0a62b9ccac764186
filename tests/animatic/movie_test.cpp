// The preview movie as other programs read it: ffprobe for what the file
// says, ffmpeg playing it frame by frame at the animatic's rate for what a
// viewer sees.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "animatic/frame_rate.h"
#include "animatic/movie.h"
#include "animatic/movie_h264_bits.h"
#include "animatic/support/animatic_fixture.h"

namespace quadlift {
namespace {

using testing::panel_files;
using testing::run_program;

// ffprobe's report on the movie. `more` goes ahead of the file name, so a caller can ask for
// further sections such as packets. Text that is not JSON gives an empty object, whose fields then
// read as 0 or empty text in the caller's checks.
QJsonObject probe(const QString& movie, const QStringList& more = {}) {
    const auto run = run_program(QStringLiteral("ffprobe"),
                                 QStringList{"-v", "error", "-show_format", "-show_streams", "-of", "json"} + more +
                                     QStringList{movie});
    EXPECT_TRUE(run.ok) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// The first stream of that type, or an empty object when the movie has none.
QJsonObject stream_of(const QJsonObject& probed, const QString& type) {
    for (const QJsonValue stream : probed["streams"].toArray())
        if (stream["codec_type"].toString() == type) return stream.toObject();
    return {};
}

// ffprobe gives these durations as decimal text. Rounding, not truncating, keeps a product that
// lands just below a whole number from losing a microsecond.
std::int64_t seconds_text_to_microseconds(const QJsonValue& seconds) {
    return std::llround(seconds.toString().toDouble() * 1e6);
}

// "1/12288" as its two numbers.
std::pair<std::int64_t, std::int64_t> time_base_of(const QJsonObject& stream) {
    const QStringList parts = stream["time_base"].toString().split(QLatin1Char('/'));
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
}

// Ticks of the stream's time base that are exactly `frames` at the rate; -1
// when no whole number of ticks is.
std::int64_t ticks_of(std::int64_t frames, FrameRate rate, const QJsonObject& stream) {
    // A frame lasts rate.denominator / rate.numerator seconds and a tick num / den seconds;
    // cross-multiplying keeps the division in whole numbers. At 24/1 with a time base of 1/12288
    // one frame is 12288 / 24 = 512 ticks. At 24000/1001 the same time base gives 512.512, hence
    // -1, while 1/24000 gives exactly 1001.
    const auto [num, den] = time_base_of(stream);
    const std::int64_t scaled = frames * rate.denominator * den, per = rate.numerator * num;
    return scaled % per == 0 ? scaled / per : -1;
}

// Where the panel lands in the frame, to be sampled clear of its number.
cv::Point2d sample_point(cv::Size panel, cv::Size frame) {
    // The smaller ratio fits the whole panel, centred, and the point lies a sixth of the way into
    // it. A 300 x 600 panel in a 1920 x 1080 frame has scale 1.8 and covers 540 x 1080 from x 690,
    // so the point is (780, 180).
    const double scale = std::min(double(frame.width) / panel.width, double(frame.height) / panel.height);
    const double width = panel.width * scale, height = panel.height * scale;
    return {(frame.width - width) / 2 + width / 6, (frame.height - height) / 2 + height / 6};
}

// The panel file's own colour at that place.
cv::Vec3b panel_file_colour(const AnimaticClip& clip) {
    // A sixth of the way in, as in sample_point(), but in the file's own pixels, so the two name
    // the same spot at different sizes. A panel one pixel wide or high gives index 0 there.
    const cv::Mat panel = cv::imread(clip.file.toStdString());
    return panel.at<cv::Vec3b>(std::min(panel.rows - 1, panel.rows / 6), std::min(panel.cols - 1, panel.cols / 6));
}

// Compares channel by channel, so an error in one cannot be offset by another. The tolerance is
// needed because yuv420p and lossy coding do not return the exact colour.
bool near_colour(cv::Vec3b seen, cv::Vec3b expected, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(seen[c]) - int(expected[c])) > tolerance) return false;
    return true;
}

// One frame at this size is 192 * 108 * 3 = 62208 bytes, which lets a whole movie be held in
// memory as raw pictures.
const cv::Size small_view{192, 108};

// The movie as a viewer sees it: every frame at the rate, shrunk.
std::vector<cv::Mat> played_frames(const QString& movie, FrameRate rate, const QString& scratch) {
    // The fps filter lays the pictures out by their timestamps, repeating or dropping them to fill
    // the rate. A picture shown too long or too briefly therefore appears as a wrong run of
    // frames, and a frame's index stands for its time.
    const QString filter = QStringLiteral("fps=%1/%2,scale=%3:%4:flags=area")
                               .arg(rate.numerator)
                               .arg(rate.denominator)
                               .arg(small_view.width)
                               .arg(small_view.height);
    const auto run = run_program(QStringLiteral("ffmpeg"), {"-v", "error", "-i", movie, "-vf", filter, "-f", "rawvideo",
                                                            "-pix_fmt", "bgr24", "-y", scratch});
    EXPECT_TRUE(run.ok) << run.err.toStdString();
    QFile file(scratch);
    std::vector<cv::Mat> frames;
    // No file gives no frames, which the callers' frame counts then report.
    if (!file.open(QIODevice::ReadOnly)) return frames;
    const QByteArray bytes = file.readAll();
    const qsizetype frame_bytes = small_view.area() * 3;
    // cv::Mat only wraps the bytes, which are gone when this function returns, so each frame is
    // cloned. An incomplete frame at the end is left out.
    for (qsizetype at = 0; at + frame_bytes <= bytes.size(); at += frame_bytes)
        frames.push_back(cv::Mat(small_view, CV_8UC3, const_cast<char*>(bytes.data() + at)).clone());
    return frames;
}

// Every frame at the rate shows the panel whose hold it falls in, from the
// hold's first frame to its last.
void expect_each_panel_for_its_hold(const std::vector<cv::Mat>& frames, const Animatic& animatic) {
    // Stops here on a wrong count, because the loop below indexes `frames` by adding up the holds.
    ASSERT_EQ(std::int64_t(frames.size()), running_frames(animatic));
    // One factor taken from the widths serves both directions as long as the frame is 16:9 like
    // small_view: for 320 x 180 it is 0.6, and 180 * 0.6 = 108.
    const double shrink = double(small_view.width) / animatic.frame.width;
    std::size_t frame = 0;
    for (std::size_t i = 0; i < animatic.clips.size(); ++i) {
        const AnimaticClip& clip = animatic.clips[i];
        const cv::Point2d at = sample_point(clip.size, animatic.frame) * shrink;
        const cv::Vec3b expected = panel_file_colour(clip);
        // `frame` runs on across the panels while `f` starts again for each, so a hold one frame
        // too long or too short shows up at the change to the next panel. OpenCV's at() takes the
        // row first, hence y before x.
        for (std::int64_t f = 0; f < clip.hold; ++f, ++frame) {
            const cv::Vec3b seen = frames[frame].at<cv::Vec3b>(int(at.y), int(at.x));
            EXPECT_TRUE(near_colour(seen, expected, 40))
                << "frame " << frame << " (panel " << i + 1 << ") shows " << seen << ", not " << expected;
        }
    }
}

// The frames, at the rate, that begin with a key picture; every packet one
// frame long at its frame's time.
std::vector<std::int64_t> key_frames(const QString& movie, FrameRate rate, const QJsonObject& video) {
    // Packets come in file order, so the index is the frame number only if none is missing or out
    // of place; the time checks below establish that.
    const QJsonArray packets =
        probe(movie, {"-select_streams", "v", "-show_entries", "packet=pts,dts,duration,flags"})["packets"].toArray();
    std::vector<std::int64_t> keys;
    for (qsizetype frame = 0; frame < packets.size(); ++frame) {
        const QJsonValue packet = packets[frame];
        EXPECT_EQ(packet["pts"].toInteger(), ticks_of(frame, rate, video)) << "frame " << frame;
        // Equal decoding and display times mean the pictures are stored in the order they are
        // shown.
        EXPECT_EQ(packet["dts"].toInteger(), packet["pts"].toInteger()) << "frame " << frame;
        EXPECT_EQ(packet["duration"].toInteger(), ticks_of(1, rate, video)) << "frame " << frame;
        // ffprobe starts a packet's flags with K when it is a key picture.
        if (packet["flags"].toString().startsWith(QLatin1Char('K'))) keys.push_back(frame);
    }
    return keys;
}

// A player asked for a time shows the panel held then: ffmpeg seeking to
// each hold's first frame and to its middle.
void expect_seeks_land_in_holds(const QString& movie, const Animatic& animatic, const QString& scratch) {
    // One entry is expected per clip, in the same order, so `i` indexes both lists.
    const std::vector<std::int64_t> starts = start_frames(animatic);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const AnimaticClip& clip = animatic.clips[i];
        // A 48-frame hold is tried at its frames 0 and 24. A hold of one frame has 1 / 2 = 0 and
        // is simply tried twice at the same place.
        for (const std::int64_t frame : {starts[i], starts[i] + clip.hold / 2}) {
            // To the microsecond, which ffmpeg rounds to the frame's own tick.
            const double seconds = double(frame) * animatic.rate.denominator / animatic.rate.numerator;
            const QString at_time = QString::number(seconds, 'f', 6);
            // Placed before -i, -ss seeks in the input, so the movie's own index and key pictures
            // are put to use instead of playing from the start.
            const auto run = run_program(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", at_time, "-i", movie,
                                                                    "-frames:v", "1", "-y", scratch});
            ASSERT_TRUE(run.ok) << run.err.toStdString();
            const cv::Mat still = cv::imread(scratch.toStdString());
            // The still has the movie's full size, so the point is used without the shrink that
            // the played frames need.
            const cv::Point2d at = sample_point(clip.size, animatic.frame);
            EXPECT_TRUE(near_colour(still.at<cv::Vec3b>(int(at.y), int(at.x)), panel_file_colour(clip), 40))
                << "seeking to frame " << frame << " does not show panel " << i + 1;
        }
    }
}

// What a strict decoder insists on and ffmpeg's forgiving one lets pass:
// after each IDR picture, reference pictures numbered one more each time
// (frame_num, modulo its maximum). How many pictures there are.
std::int64_t pictures_numbered_in_order(const QString& movie) {
    // The trace_headers filter prints each header field to the log at info level, which is why the
    // log is read here and why -v is not "error". The stream is copied, not decoded, so these are
    // the numbers as written in the file.
    const auto run = run_program(QStringLiteral("ffmpeg"), {"-v", "info", "-i", movie, "-map", "0:v", "-c", "copy",
                                                            "-bsf:v", "trace_headers", "-f", "null", "-"});
    EXPECT_TRUE(run.ok) << run.err.toStdString();
    // Picks the name and decimal value out of a log line that reads: bracketed prefix, bit
    // position, name, bits, "=", value.
    static const QRegularExpression field(QStringLiteral(R"(\] \d+\s+(\w+)\s+[01]+ = (\d+))"));
    // 16 is the smallest maximum the field can state, log2 minus 4 being 0, and it holds until a
    // parameter set is read. A stated value of 4 gives 1 << 8 = 256.
    std::int64_t max_frame_num = 16, next = 0, pictures = 0;
    int ref_idc = 0, nal_type = 0;
    for (const QString& line : run.err.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QRegularExpressionMatch match = field.match(line);
        if (!match.hasMatch()) continue;
        const QString name = match.captured(1);
        const std::int64_t value = match.captured(2).toLongLong();
        if (name == QLatin1String("log2_max_frame_num_minus4")) max_frame_num = std::int64_t(1) << (value + 4);
        if (name == QLatin1String("nal_ref_idc")) ref_idc = int(value);
        if (name == QLatin1String("nal_unit_type")) nal_type = int(value);
        // The unit's own header is logged before its slice header, so by the time frame_num
        // appears, ref_idc and nal_type belong to this picture. Each slice header counts as one
        // picture, so the total is right only for one slice per picture.
        if (name != QLatin1String("frame_num")) continue;
        ++pictures;
        const bool idr = nal_type == 5;
        // Every picture must be a reference, and an IDR picture must carry 0. With a maximum of 16
        // the numbers run 0, 1, ... 15, 0, 1. The -1 returned on a mismatch equals no frame count,
        // so the caller's comparison fails too.
        if (ref_idc == 0 || value != (idr ? 0 : next % max_frame_num)) {
            ADD_FAILURE() << "picture " << pictures << ": frame_num " << value << ", reference " << ref_idc;
            return -1;
        }
        // `next` itself is not wrapped; the modulo is applied where it is compared.
        next = idr ? 1 : next + 1;
    }
    return pictures;
}

// Decodes the whole movie and discards the result. ffmpeg can report damage and still exit with
// success, so the log at error level must be empty as well.
void expect_plays_cleanly(const QString& movie) {
    const auto run = run_program(QStringLiteral("ffmpeg"), {"-v", "error", "-i", movie, "-f", "null", "-"});
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// Hidden files are listed so that a leftover temporary file named with a leading dot is seen.
// Folders are not listed, so the folder of panels beside the movie does not count.
QStringList folder_entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Each test gets a temporary folder of its own, which QTemporaryDir removes along with the
// fixture.
class MovieTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    QTemporaryDir folder_;
};

// `name` becomes part of the test's name, so it must keep to letters and digits.
struct PictureCase {
    const char* name;
    FrameRate rate;
    cv::Size frame;
};

class MoviePictures : public MovieTest, public ::testing::WithParamInterface<PictureCase> {};

// Writes one movie and checks it from every side: what the file states, where its key pictures
// are, what plays, what a seek shows, how the pictures are numbered, and what progress was told.
TEST_P(MoviePictures, EachPanelIsFittedOnBlackForExactlyItsHold) {
    const PictureCase& param = GetParam();
    // A wide, a tall, a square and a 4:3 panel, so that bars fall both above and beside the
    // picture. The holds add up to 92 frames with starts at 0, 48, 61 and 62; the hold of 1 is the
    // shortest a panel can be seen for.
    Animatic animatic = panel_files(file(QStringLiteral("panels")), {{1600, 400}, {300, 600}, {500, 500}, {1200, 900}},
                                    {48, 13, 1, 30}, param.rate);
    animatic.frame = param.frame;
    const QString movie = file(QStringLiteral("movie.mp4"));
    std::vector<double> told;
    ASSERT_EQ(write_movie(animatic, {}, movie, nullptr, [&](double done) { told.push_back(done); }), std::nullopt);

    const QJsonObject probed = probe(movie);
    const QJsonObject video = stream_of(probed, QStringLiteral("video"));
    EXPECT_EQ(video["codec_name"].toString(), QStringLiteral("h264"));
    EXPECT_EQ(video["width"].toInt(), param.frame.width);
    EXPECT_EQ(video["height"].toInt(), param.frame.height);
    EXPECT_EQ(video["pix_fmt"].toString(), QStringLiteral("yuv420p"));
    // ffprobe prints rates as fractions, so 24000/1001 can be compared exactly, without decimals.
    const QString rate_text = QStringLiteral("%1/%2").arg(param.rate.numerator).arg(param.rate.denominator);
    EXPECT_EQ(video["r_frame_rate"].toString(), rate_text);
    EXPECT_EQ(video["avg_frame_rate"].toString(), rate_text);
    // The stream's time base holds every frame of the rate exactly.
    const std::int64_t running = running_frames(animatic);
    // ffprobe writes nb_frames as text but duration_ts as a number, hence the two ways of reading
    // them.
    EXPECT_EQ(video["nb_frames"].toString().toLongLong(), running);
    EXPECT_EQ(video["duration_ts"].toInteger(), ticks_of(running, param.rate, video));
    // Exact in the file; ffprobe prints it to the microsecond.
    EXPECT_NEAR(seconds_text_to_microseconds(probed["format"]["duration"]),
                frames_to_microseconds(running, param.rate), 1);

    // A key picture on each panel's first frame, and on no other.
    const std::vector<std::int64_t> keys = key_frames(movie, animatic.rate, video);
    EXPECT_EQ(keys, start_frames(animatic));

    const std::vector<cv::Mat> frames = played_frames(movie, param.rate, file(QStringLiteral("played.raw")));
    expect_each_panel_for_its_hold(frames, animatic);
    expect_seeks_land_in_holds(movie, animatic, file(QStringLiteral("still.png")));
    EXPECT_EQ(pictures_numbered_in_order(movie), running);
    expect_plays_cleanly(movie);

    // The tall panel stands between black bars.
    ASSERT_GT(frames.size(), 48u);
    // The first panel holds frames 0 to 47, so 48 is the tall panel's first. At 300 x 600 it is 54
    // pixels wide in the small view, from column 69 to 123, which leaves columns 2 and 189 well
    // inside the bars.
    const cv::Mat& tall = frames[48];
    EXPECT_TRUE(near_colour(tall.at<cv::Vec3b>(small_view.height / 2, 2), {0, 0, 0}, 16));
    EXPECT_TRUE(near_colour(tall.at<cv::Vec3b>(small_view.height / 2, small_view.width - 3), {0, 0, 0}, 16));

    // Progress must be told at least once, never go back, and end on exactly 1.
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_DOUBLE_EQ(told.back(), 1.0);
}

// The two rates over 1001 have frames whose length in seconds no finite decimal states, so a time
// base that only comes close to them makes ticks_of() give -1 and the test fail.
INSTANTIATE_TEST_SUITE_P(Rates, MoviePictures,
                         ::testing::Values(PictureCase{"at24fps1080p", rate_24, {1920, 1080}},
                                           PictureCase{"at23976fps360p", {24000, 1001}, {640, 360}},
                                           PictureCase{"at2997fps", {30000, 1001}, {320, 180}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two extremes of scaling: a single pixel enlarged to fill the frame's height, and 54 million
// pixels reduced to it.
TEST_F(MovieTest, PanelsOfOnePixelAndOfManyAreFitted) {
    const Animatic animatic = panel_files(file(QStringLiteral("panels")), {{1, 1}, {9000, 6000}}, {3, 2});
    const QString movie = file(QStringLiteral("movie.mp4"));
    ASSERT_EQ(write_movie(animatic, {}, movie), std::nullopt);
    expect_each_panel_for_its_hold(played_frames(movie, animatic.rate, file(QStringLiteral("played.raw"))), animatic);
    expect_plays_cleanly(movie);
}

// At 30 frames a second ten seconds are 300 frames, so the hold of 700 has key pictures at 0, 300
// and 600. The one at 700 is the second panel's first frame: the count starts afresh with each
// panel and does not run on to 900.
TEST_F(MovieTest, LongHoldHasAKeyPictureEveryTenSeconds) {
    Animatic animatic =
        panel_files(file(QStringLiteral("panels")), {{640, 360}, {360, 640}}, {700, 5}, FrameRate{30, 1});
    animatic.frame = {320, 180};
    const QString movie = file(QStringLiteral("movie.mp4"));
    ASSERT_EQ(write_movie(animatic, {}, movie), std::nullopt);
    const QJsonObject video = stream_of(probe(movie), QStringLiteral("video"));
    EXPECT_EQ(key_frames(movie, animatic.rate, video), (std::vector<std::int64_t>{0, 300, 600, 700}));
    expect_each_panel_for_its_hold(played_frames(movie, animatic.rate, file(QStringLiteral("played.raw"))), animatic);
    // The middle of the long hold is frame 350, which lies between two key pictures, so the seek
    // has to decode onward from 300.
    expect_seeks_land_in_holds(movie, animatic, file(QStringLiteral("still.png")));
    EXPECT_EQ(pictures_numbered_in_order(movie), running_frames(animatic));
    expect_plays_cleanly(movie);
}

// Fitted to a width of 1920, a 3000 x 1 panel would be 0.64 pixel high, so the scaled size must
// not be allowed to reach zero. Only the frame count is checked, two for each panel, because so
// thin a line gives no dependable colour to sample.
TEST_F(MovieTest, PanelsThinnerThanAPixelOnScreenStillPlay) {
    const Animatic animatic = panel_files(file(QStringLiteral("thin")), {{3000, 1}, {1, 3000}}, {2});
    const QString movie = file(QStringLiteral("movie.mp4"));
    ASSERT_EQ(write_movie(animatic, {}, movie), std::nullopt);
    EXPECT_EQ(std::int64_t(played_frames(movie, animatic.rate, file(QStringLiteral("played.raw"))).size()), 4);
    expect_plays_cleanly(movie);
}

// Looks at the first frame as a full-size still, since lettering would be lost in the small view.
TEST_F(MovieTest, BurnInWritesNameAndHoldInTheBottomLeftCorner) {
    Animatic animatic = panel_files(file(QStringLiteral("panels")), {{1920, 1080}}, {60});
    const QString movie = file(QStringLiteral("movie.mp4"));
    ASSERT_EQ(write_movie(animatic, {.burn_in = true}, movie), std::nullopt);
    const QString still = file(QStringLiteral("still.png"));
    ASSERT_TRUE(run_program(QStringLiteral("ffmpeg"), {"-v", "error", "-i", movie, "-frames:v", "1", "-y", still}).ok);
    const cv::Mat frame = cv::imread(still.toStdString());
    ASSERT_EQ(frame.size(), cv::Size(1920, 1080));

    const cv::Vec3b colour = panel_file_colour(animatic.clips[0]);
    // The left third of the bottom eighth: 640 x 135 pixels starting at row 945.
    const cv::Mat corner = frame(cv::Rect(0, 1080 * 7 / 8, 1920 / 3, 1080 / 8));
    cv::Mat grey;
    cv::cvtColor(corner, grey, cv::COLOR_BGR2GRAY);
    double darkest = 0, lightest = 0;
    cv::minMaxLoc(grey, &darkest, &lightest);
    // Light letters on a box darker than the panel beneath it.
    EXPECT_GT(lightest, 200);
    // Half of the panel's lowest channel, plus 10 for coding loss: if that channel were 100, the
    // darkest grey would have to be below 60. Using the lowest channel makes this the strictest
    // bound of the three.
    EXPECT_LT(darkest, 0.5 * std::min({colour[0], colour[1], colour[2]}) + 10);
    // 1000 of the corner's 86400 pixels must be light, so a few stray bright ones do not pass for
    // lettering.
    EXPECT_GT(cv::countNonZero(grey > 200), 1000) << "letters too small to read at 1080 lines";
    // The rest of the picture is left as it was.
    EXPECT_TRUE(near_colour(frame.at<cv::Vec3b>(80, 1800), colour, 16));
}

// One sound file to make and what the movie should hold of it. `seconds` is the length of the file
// made, which may be longer than the pictures.
struct SoundCase {
    const char* name;
    QStringList source;  // ffmpeg's arguments that make the sound file, before its name
    const char* extension;
    double seconds;
    int channels;     // in the movie
    int sample_rate;  // in the movie
};

class MovieSound : public MovieTest, public ::testing::WithParamInterface<SoundCase> {};

// The pictures set the movie's length. A shorter sound ends early and a longer one is cut, and
// neither changes how long the movie lasts.
TEST_P(MovieSound, PlaysFromTheStartAndEndsNoLaterThanThePictures) {
    const SoundCase& param = GetParam();
    const QString sound = file(QStringLiteral("sound.") + QLatin1String(param.extension));
    // -t stands after the source, so it limits the file being written; the generated tone has no
    // end of its own.
    const QStringList make_sound =
        QStringList{"-v", "error"} + param.source + QStringList{"-t", QString::number(param.seconds), "-y", sound};
    ASSERT_TRUE(run_program(QStringLiteral("ffmpeg"), make_sound).ok);
    Animatic animatic = panel_files(file(QStringLiteral("panels")), {{640, 360}, {360, 640}}, {48, 49});
    animatic.frame = {320, 180};
    animatic.sound = AnimaticSound{sound, 0};
    const QString movie = file(QStringLiteral("movie.mp4"));
    ASSERT_EQ(write_movie(animatic, {}, movie), std::nullopt);

    const QJsonObject probed = probe(movie);
    const QJsonObject audio = stream_of(probed, QStringLiteral("audio"));
    EXPECT_EQ(audio["codec_name"].toString(), QStringLiteral("aac"));
    EXPECT_EQ(audio["channels"].toInt(), param.channels);
    EXPECT_EQ(audio["sample_rate"].toString().toInt(), param.sample_rate);
    // AAC encoders put priming samples ahead of the sound, and the stream must still be reported
    // as starting at 0.
    EXPECT_NEAR(audio["start_time"].toString().toDouble(), 0.0, 1e-6);
    const std::int64_t pictures = frames_to_microseconds(running_frames(animatic), animatic.rate);
    // Cut at the last whole sample before the pictures end, which ffprobe
    // may read back rounded up by one.
    const std::int64_t one_sample = 1000000 / audio["sample_rate"].toString().toInt() + 1;
    const std::int64_t heard = seconds_text_to_microseconds(audio["duration"]);
    // If the pictures last 4041667 microseconds, a sound of 1.5 s is expected whole at 1500000 and
    // one of 10 s is expected cut to 4041667. The tolerance at 22050 Hz is 1000000 / 22050 = 45,
    // plus 1 for the division's remainder.
    EXPECT_NEAR(heard, std::min<std::int64_t>(std::llround(param.seconds * 1e6), pictures), one_sample);
    EXPECT_NEAR(seconds_text_to_microseconds(probed["format"]["duration"]), pictures, 1);
    expect_plays_cleanly(movie);
}

// Mono and stereo sounds at a rate AAC has keep both their channels and their rate; the last two
// cases are the ones that must be converted.
INSTANTIATE_TEST_SUITE_P(
    Files, MovieSound,
    ::testing::Values(
        SoundCase{"ShortMonoWav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050"}, "wav", 1.5, 1, 22050},
        SoundCase{"LongStereoWav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-ac", "2"}, "wav",
                  10.0, 2, 44100},
        SoundCase{"LongMp3", {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=44100"}, "mp3", 9.0, 1, 44100},
        SoundCase{"ShortFlacAt96kHz", {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=96000"}, "flac", 2.0, 1,
                  96000},
        // Brought down to stereo.
        SoundCase{"FiveOneM4a", {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=48000", "-ac", "6"}, "m4a", 6.0,
                  2, 48000},
        // A rate AAC lacks, resampled.
        SoundCase{"OddRateWav", {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=37800"}, "wav", 5.0, 1, 48000}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is left behind and an earlier movie at the path stays as it was.
struct FailureCase {
    const char* name;
    // How the failure text must begin; what follows, such as a path, is not compared.
    const char* reason;
    // A plain function pointer, so the lambdas below can capture nothing and get the stop flag as
    // an argument.
    void (*spoil)(Animatic&, std::atomic<bool>& stop);
    // Raises the flag from the progress callback, so the stop arrives while the movie is being
    // written and not before.
    bool stop_once_started = false;
};

class MovieFailure : public MovieTest, public ::testing::WithParamInterface<FailureCase> {};

// Writes a good movie first, then spoils the input and writes again to the same path. The second
// attempt must give its reason, leave the first movie's bytes unchanged and add no file beside it.
TEST_P(MovieFailure, LeavesTheEarlierMovieAndNothingElse) {
    Animatic animatic = panel_files(file(QStringLiteral("panels")), {{640, 360}, {640, 360}, {640, 360}}, {24});
    animatic.frame = {320, 180};
    const QString movie = file(QStringLiteral("movie.mp4"));
    ASSERT_EQ(write_movie(animatic, {}, movie), std::nullopt);
    QFile earlier(movie);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray earlier_bytes = earlier.readAll();
    earlier.close();

    std::atomic<bool> stop = false;
    // Only now, after the first movie is complete, so the earlier file comes from input that was
    // still whole.
    GetParam().spoil(animatic, stop);
    const auto progress = [&](double) {
        if (GetParam().stop_once_started) stop = true;
    };
    const auto failure = write_movie(animatic, {}, movie, &stop, progress);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(QLatin1String(GetParam().reason))) << failure->toStdString();

    // The listing includes hidden files, so an unfinished temporary movie would show up here.
    EXPECT_EQ(folder_entries(folder_.path()), QStringList{QStringLiteral("movie.mp4")});
    // The QFile was closed above, so opening it again goes by its path and reads whatever file is
    // there now, even if the earlier one had been replaced.
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), earlier_bytes);
}

// The panel cases spoil the second or third file, so a good panel comes before the bad one. The
// odd frame is refused because yuv420p stores colour at half the width and half the height, and
// 321 cannot be halved.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovieFailure,
    ::testing::Values(FailureCase{"StopBeforeStart", "stopped",
                                  [](Animatic&, std::atomic<bool>& stop) { stop = true; }},
                      FailureCase{"StopMidway", "stopped", [](Animatic&, std::atomic<bool>&) {}, true},
                      FailureCase{"PanelGone", "cannot read",
                                  [](Animatic& animatic, std::atomic<bool>&) {
                                      QFile::remove(animatic.clips[1].file);
                                  }},
                      FailureCase{"PanelNotAPicture", "cannot read",
                                  [](Animatic& animatic, std::atomic<bool>&) {
                                      QFile panel(animatic.clips[2].file);
                                      panel.open(QIODevice::WriteOnly | QIODevice::Truncate);
                                      panel.write("not a JPEG");
                                  }},
                      FailureCase{"SoundNotASound", "no sound in",
                                  [](Animatic& animatic, std::atomic<bool>&) {
                                      // A picture file given as the sound: it exists and can be
                                      // read, but holds no sound.
                                      animatic.sound = AnimaticSound{animatic.clips[0].file, 0};
                                  }},
                      FailureCase{"OddFrame", "the movie's frame must have even sides",
                                  [](Animatic& animatic, std::atomic<bool>&) { animatic.frame = {321, 180}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening the blocker for writing creates an ordinary file where the path needs a folder. The
// reason must name that folder and carry the system's own words, and the blocker must remain the
// only entry.
TEST_F(MovieTest, PathInsideAFileNamesItsFolderInTheReason) {
    const Animatic animatic = panel_files(file(QStringLiteral("panels")), {{64, 36}}, {24});
    QFile blocker(file(QStringLiteral("not_a_folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto failure = write_movie(animatic, {}, file(QStringLiteral("not_a_folder/movie.mp4")));
    ASSERT_TRUE(failure.has_value());
    const QString folder = file(QStringLiteral("not_a_folder"));
    EXPECT_EQ(*failure, QStringLiteral("cannot write in %1: Not a directory").arg(folder));
    EXPECT_EQ(folder_entries(folder_.path()), QStringList{QStringLiteral("not_a_folder")});
}

// The held pictures are written bit by bit: codes must read back as written,
// and no payload may carry a start code.
TEST(MovieH264Bits, ExpGolombCodesReadBackAsWritten) {
    // An unsigned code stores value + 1 after one leading zero fewer than it has bits, so lengths
    // jump where value + 1 reaches a power of two: 2 takes 3 bits and 3 takes 5, 6 takes 5 and 7
    // takes 7. 65535 takes 33 bits and 0x7ffffffe takes 61, both more than a 32-bit word holds.
    const std::uint32_t unsigned_values[] = {0, 1, 2, 3, 6, 7, 8, 254, 255, 8160, 36864, 65535, 0x7ffffffe};
    // Signed values are folded onto the unsigned codes as 0, 1, -1, 2, -2, ..., so -1 is code 2,
    // 25 is code 49 and -26 is code 52. Both signs are needed to test the folding.
    const std::int32_t signed_values[] = {0, 1, -1, 2, -2, 25, -26, 1000, -1000};
    h264::BitWriter writer;
    for (const std::uint32_t value : unsigned_values) {
        writer.ue(value);
        writer.bits(1, 1);  // out of step with bytes on purpose
    }
    for (const std::int32_t value : signed_values) writer.se(value);
    // Adds a 1 bit and then zeros up to the next whole byte; the 1 is the stop bit read back at
    // the end.
    writer.trailing_bits();
    h264::BitReader reader(writer.bytes());
    // The codes carry no lengths or marks between them, so they must be read in exactly the order
    // written; one misread length would put everything after it out of step.
    for (const std::uint32_t value : unsigned_values) {
        EXPECT_EQ(reader.ue(), value);
        EXPECT_TRUE(reader.flag());
    }
    for (const std::int32_t value : signed_values) EXPECT_EQ(reader.se(), value);
    EXPECT_TRUE(reader.flag()) << "the stop bit";
    EXPECT_FALSE(reader.overrun());
}

TEST(MovieH264Bits, PayloadsAreEscapedAndSplitBack) {
    // Two zero bytes followed by a byte from 0 to 3 get a 3 put between. The second case shows the
    // count of zeros starting again after the inserted byte, so four zeros need only one. The
    // third shows that a 3 in the payload is escaped too, and the last that a 4 is not.
    const struct {
        std::vector<std::uint8_t> payload, escaped;
    } cases[] = {
        {{0x00, 0x00, 0x01, 0x80}, {0x00, 0x00, 0x03, 0x01, 0x80}},
        {{0x00, 0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x03, 0x00, 0x00, 0x80}},
        {{0x12, 0x00, 0x00, 0x03, 0x80}, {0x12, 0x00, 0x00, 0x03, 0x03, 0x80}},
        {{0x00, 0x00, 0x04, 0x00, 0x80}, {0x00, 0x00, 0x04, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        // A four-byte start code and the unit's header: reference 2 and type 1 make (2 << 5) | 1 =
        // 0x41.
        std::vector<std::uint8_t> expected{0x00, 0x00, 0x00, 0x01, 0x41};
        expected.insert(expected.end(), c.escaped.begin(), c.escaped.end());
        std::vector<std::uint8_t> stream = h264::annex_b_nal(2, 1, c.payload);
        EXPECT_EQ(stream, expected);

        // After another unit, behind a three-byte start code.
        const std::vector<std::uint8_t> second{0x00, 0x00, 0x01, 0x68, 0xce};
        // With the second unit appended, the splitter has to recognise both lengths of start code
        // and end the first unit where the second begins.
        stream.insert(stream.end(), second.begin(), second.end());
        const auto units = h264::nal_units(stream);
        ASSERT_EQ(units.size(), 2u);
        // A unit begins with its header byte, which is skipped here because the payload was given
        // without it.
        EXPECT_EQ(h264::unescaped(units[0].subspan(1)), c.payload);
        EXPECT_EQ(std::vector<std::uint8_t>(units[1].begin(), units[1].end()), (std::vector<std::uint8_t>{0x68, 0xce}));
    }
}

// A sound file gives its length, here 2.5 s as 2500000 microseconds. The other two give no length
// but different reasons: the picture opens and has no sound in it, while the missing file cannot
// be opened at all.
TEST_F(MovieTest, SoundProbeTellsLengthOrWhy) {
    const QString wav = file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(run_program(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i",
                                                       "sine=frequency=440:sample_rate=48000", "-t", "2.5", "-y", wav})
                    .ok);
    const Animatic animatic = panel_files(file(QStringLiteral("panels")), {{64, 36}}, {24});
    const QString gone = file(QStringLiteral("gone.wav"));
    const struct {
        QString path;
        std::optional<std::int64_t> microseconds;
        QString problem;
    } cases[] = {
        {wav, 2500000, {}},
        {animatic.clips[0].file, std::nullopt, QStringLiteral("no sound in ") + animatic.clips[0].file},
        {gone, std::nullopt, QStringLiteral("cannot open ") + gone},
    };
    for (const auto& c : cases) {
        const SoundProbe probed = probe_sound(c.path);
        EXPECT_EQ(probed.microseconds, c.microseconds) << c.path.toStdString();
        EXPECT_TRUE(probed.problem.startsWith(c.problem)) << probed.problem.toStdString();
    }
}

}  // namespace
}  // namespace quadlift
