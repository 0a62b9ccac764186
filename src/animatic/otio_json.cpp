/*
 * Turns an animatic into OpenTimelineIO JSON: a timeline with a stack of tracks, the panels as
 * video and, when there is one, the sound as audio. Each helper builds one kind of object, and
 * otio_json() nests them from the inside out. Qt's JSON objects are inserted by value, so a child
 * has to be complete before it goes into its parent. Times are written as frame counts at the
 * animatic's rate.
 */
#include "animatic/otio_json.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "animatic/file_url.h"

namespace quadlift {

namespace {

// Latin-1 keys are kept as they are; a QString key is converted on every
// insert, which was most of the cost of a reel's timeline.
using Key = QLatin1StringView;

QJsonObject schema(const char* name) {
    QJsonObject object;
    object.insert(Key("OTIO_SCHEMA"), QLatin1StringView(name));
    object.insert(Key("metadata"), QJsonObject{});
    return object;
}

// The value counts frames, not seconds: 48 at a rate of 24 is two seconds. A double holds whole
// numbers exactly up to 2^53, far beyond any movie's length.
QJsonObject rational_time(std::int64_t frames, FrameRate rate) {
    QJsonObject time;
    time.insert(Key("OTIO_SCHEMA"), Key("RationalTime.1"));
    time.insert(Key("rate"), rate.frames_per_second());
    time.insert(Key("value"), double(frames));
    return time;
}

QJsonObject time_range(const QJsonObject& start, const QJsonObject& duration) {
    QJsonObject range;
    range.insert(Key("OTIO_SCHEMA"), Key("TimeRange.1"));
    range.insert(Key("start_time"), start);
    range.insert(Key("duration"), duration);
    return range;
}

// The fields every item of a composition carries.
QJsonObject item(const char* type, const QString& name) {
    QJsonObject object = schema(type);
    object.insert(Key("name"), name);
    // Null stands for the whole of the item. clip() inserts the same key again, which replaces
    // this value.
    object.insert(Key("source_range"), QJsonValue::Null);
    object.insert(Key("effects"), QJsonArray{});
    object.insert(Key("markers"), QJsonArray{});
    object.insert(Key("enabled"), true);
    return object;
}

// A still shows for any length: its media's range is the clip's own.
QJsonObject clip(const QString& name, const QString& file, const QJsonObject& available, const QJsonObject& used) {
    QJsonObject reference = schema("ExternalReference.1");
    reference.insert(Key("name"), QFileInfo(file).fileName());
    reference.insert(Key("target_url"), file_url(file));
    // What the media holds, while source_range below is the part that plays; for sound the two can
    // differ.
    reference.insert(Key("available_range"), available);
    QJsonObject clip = item("Clip.1", name);
    clip.insert(Key("media_reference"), reference);
    clip.insert(Key("source_range"), used);
    return clip;
}

QJsonObject page_marker(const QString& page, const QJsonObject& range) {
    QJsonObject marker = schema("Marker.2");
    marker.insert(Key("name"), page);
    marker.insert(Key("marked_range"), range);
    marker.insert(Key("color"), Key("RED"));
    marker.insert(Key("comment"), QString());
    return marker;
}

QJsonObject track(const char* kind, const QString& name, const QJsonArray& children, const QJsonArray& markers = {}) {
    QJsonObject track = item("Track.1", name);
    track.insert(Key("kind"), QLatin1StringView(kind));
    track.insert(Key("children"), children);
    // Replaces the empty list that item() put there.
    track.insert(Key("markers"), markers);
    return track;
}

}  // namespace

QByteArray otio_json(const Animatic& animatic) {
    const FrameRate rate = animatic.rate;
    const QJsonObject zero = rational_time(0, rate);
    const auto starts = start_frames(animatic);
    QJsonArray clips, markers;
    for (std::size_t i = 0; i < animatic.clips.size(); ++i) {
        const AnimaticClip& panel = animatic.clips[i];
        // Counted from the start of the panel's own media, not of the movie. A clip's place
        // follows from those before it in the track: after holds of 24 and 48 frames, the third
        // starts at frame 72.
        const QJsonObject hold = time_range(zero, rational_time(panel.hold, rate));
        clips.append(clip(panel.name, panel.file, hold, hold));
        // The marker lies on the track, so it carries the panel's start in the movie; its zero
        // length marks a point, not a stretch.
        if (starts_page(animatic, i))
            markers.append(page_marker(panel.page, time_range(rational_time(starts[i], rate), zero)));
    }
    QJsonArray tracks{track("Video", QStringLiteral("Panels"), clips, markers)};
    if (animatic.sound) {
        const AnimaticSound& sound = *animatic.sound;
        // The available range is the sound's full length and the other the part the animatic uses,
        // so an editor can still draw the clip out to the rest. The name drops only the last
        // suffix: "take.1.wav" becomes "take.1".
        const QJsonObject sound_clip = clip(QFileInfo(sound.file).completeBaseName(), sound.file,
                                            time_range(zero, rational_time(sound.frames, rate)),
                                            time_range(zero, rational_time(sound_frames_used(animatic), rate)));
        // Added after the panels, and left out altogether for a silent animatic, so no empty audio
        // track appears.
        tracks.append(track("Audio", QStringLiteral("Sound"), QJsonArray{sound_clip}));
    }
    QJsonObject stack = item("Stack.1", QStringLiteral("tracks"));
    stack.insert(Key("children"), tracks);
    QJsonObject timeline = schema("Timeline.1");
    timeline.insert(Key("name"), animatic.title);
    timeline.insert(Key("global_start_time"), zero);
    timeline.insert(Key("tracks"), stack);
    // Compact: a reel of panels makes megabytes of indentation, and only programs read it.
    return QJsonDocument(timeline).toJson(QJsonDocument::Compact);
}

}  // namespace quadlift
