/*
 * Streams an animatic as one xmeml sequence into a byte array, in a single pass from top to
 * bottom. The sequence holds a video track of stills laid end to end, an audio track if there is a
 * sound, and a marker at the start of each page. Every position is a whole frame at the animatic's
 * rate. The stills and the sound share one table of file ids, so a path is described where it
 * first appears and referred to by id after that.
 */
#include "animatic/final_cut_xml.h"

#include <QFileInfo>
#include <QHash>
#include <QXmlStreamWriter>

#include "animatic/file_url.h"

namespace quadlift {

namespace {

// Serves for one document: the ids gathered while writing belong to that document, and the helpers
// rely on being called in the order in which their elements nest.
class SequenceWriter {
public:
    // Both the animatic and the byte array are held by reference or pointer, so they must outlive
    // the writer.
    SequenceWriter(const Animatic& animatic, QByteArray& into) : animatic_(animatic), xml_(&into) {
        // About what each clip takes, so that the text is not moved as it grows.
        into.reserve(4096 + qsizetype(animatic.clips.size()) * 1600);
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(2);
    }

    // Each start element here is closed by hand in reverse order. The helpers called in between
    // close whatever they open, so the nesting at this level stays balanced.
    void write() {
        xml_.writeStartDocument();
        xml_.writeDTD(QStringLiteral("<!DOCTYPE xmeml>"));
        xml_.writeStartElement(QStringLiteral("xmeml"));
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("4"));
        xml_.writeStartElement(QStringLiteral("sequence"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("sequence-1"));
        text(QStringLiteral("name"), animatic_.title);
        number(QStringLiteral("duration"), running_frames(animatic_));
        rate();
        timecode();
        xml_.writeStartElement(QStringLiteral("media"));
        video();
        // Without a sound there is no audio element at all, not an empty one.
        if (animatic_.sound) sound();
        xml_.writeEndElement();  // media
        page_markers();
        xml_.writeEndElement();  // sequence
        xml_.writeEndElement();  // xmeml
        xml_.writeEndDocument();
    }

private:
    void text(const QString& element, const QString& value) { xml_.writeTextElement(element, value); }
    void number(const QString& element, std::int64_t value) { text(element, QString::number(value)); }
    void flag(const QString& element, bool value) {
        text(element, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }

    // 23.976 is a timebase of 24 running a thousandth slow: ntsc TRUE.
    void rate() {
        xml_.writeStartElement(QStringLiteral("rate"));
        number(QStringLiteral("timebase"), animatic_.rate.timebase());
        flag(QStringLiteral("ntsc"), animatic_.rate.ntsc());
        xml_.writeEndElement();
    }

    // Counts from zero and is labelled non-drop at every rate, so at 29.97 the frame numbers run 0
    // to 29 in each second with none skipped.
    void timecode() {
        xml_.writeStartElement(QStringLiteral("timecode"));
        rate();
        text(QStringLiteral("string"), QStringLiteral("00:00:00:00"));
        number(QStringLiteral("frame"), 0);
        text(QStringLiteral("displayformat"), QStringLiteral("NDF"));
        xml_.writeEndElement();
    }

    void video() {
        xml_.writeStartElement(QStringLiteral("video"));
        xml_.writeStartElement(QStringLiteral("format"));
        xml_.writeStartElement(QStringLiteral("samplecharacteristics"));
        rate();
        number(QStringLiteral("width"), animatic_.frame.width);
        number(QStringLiteral("height"), animatic_.frame.height);
        flag(QStringLiteral("anamorphic"), false);
        text(QStringLiteral("pixelaspectratio"), QStringLiteral("square"));
        text(QStringLiteral("fielddominance"), QStringLiteral("none"));
        xml_.writeEndElement();  // samplecharacteristics
        xml_.writeEndElement();  // format
        xml_.writeStartElement(QStringLiteral("track"));
        // Summed once for the whole track. There is one start for each clip, in the same order,
        // which makes the shared index below valid.
        const auto starts = start_frames(animatic_);
        for (std::size_t i = 0; i < animatic_.clips.size(); ++i) clip(animatic_.clips[i], starts[i], int(i) + 1);
        xml_.writeEndElement();  // track
        xml_.writeEndElement();  // video
    }

    // The start and end place the clip on the timeline, while in and out count within the still
    // itself. The end is the first frame after the clip: holds of 48 and 24 give the second clip
    // start 48, end 72, in 0 and out 24, and a third would start at 72.
    void clip(const AnimaticClip& clip, std::int64_t start, int number_in_track) {
        xml_.writeStartElement(QStringLiteral("clipitem"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("clipitem-%1").arg(number_in_track));
        text(QStringLiteral("name"), clip.name);
        flag(QStringLiteral("enabled"), true);
        // A still has no length of its own, so its hold stands as its whole duration.
        number(QStringLiteral("duration"), clip.hold);
        rate();
        number(QStringLiteral("start"), start);
        number(QStringLiteral("end"), start + clip.hold);
        number(QStringLiteral("in"), 0);
        number(QStringLiteral("out"), clip.hold);
        still_file(clip);
        xml_.writeEndElement();
    }

    // Each file is described once; a later clip of the same file names its id alone.
    bool file_known(const QString& path, const QString& prefix) {
        // The path is compared as text, so two spellings of the same file would be described as
        // two files.
        const auto known = file_ids_.constFind(path);
        // Opened before the branch because both outcomes need it. When the file is known the
        // element is closed here and the result is true. Otherwise it is left open after the
        // common children, and the caller must add its media description and close it.
        xml_.writeStartElement(QStringLiteral("file"));
        if (known != file_ids_.constEnd()) {
            xml_.writeAttribute(QStringLiteral("id"), *known);
            xml_.writeEndElement();
            return true;
        }
        // The number comes from the table that stills and sound share, so it is unique across both
        // prefixes: after three different panel files the sound becomes sound-4.
        const QString id = QStringLiteral("%1-%2").arg(prefix).arg(file_ids_.size() + 1);
        // Must follow the making of the id, which counts the entries already there.
        file_ids_.insert(path, id);
        xml_.writeAttribute(QStringLiteral("id"), id);
        text(QStringLiteral("name"), QFileInfo(path).fileName());
        text(QStringLiteral("pathurl"), file_url(path));
        rate();
        return false;
    }

    // Gives the panel file's own pixel size, which may differ from the frame size written in the
    // sequence's format.
    void still_file(const AnimaticClip& clip) {
        if (file_known(clip.file, QStringLiteral("file"))) return;
        xml_.writeStartElement(QStringLiteral("media"));
        xml_.writeStartElement(QStringLiteral("video"));
        xml_.writeStartElement(QStringLiteral("samplecharacteristics"));
        number(QStringLiteral("width"), clip.size.width);
        number(QStringLiteral("height"), clip.size.height);
        text(QStringLiteral("pixelaspectratio"), QStringLiteral("square"));
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
        // Closes the element that file_known left open. The early return above must skip this, as
        // the element is already closed in that case.
        xml_.writeEndElement();  // file
    }

    // Expects a sound to be present, as write checks before calling.
    void sound() {
        const AnimaticSound& sound = *animatic_.sound;
        // The full length is kept as the duration while end and out stop with the pictures: a
        // sound of 500 frames under 480 frames of pictures has duration 500 and end 480. A shorter
        // sound ends early and leaves the rest of the track empty.
        const std::int64_t used = sound_frames_used(animatic_);
        xml_.writeStartElement(QStringLiteral("audio"));
        xml_.writeStartElement(QStringLiteral("track"));
        xml_.writeStartElement(QStringLiteral("clipitem"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("clipitem-sound"));
        text(QStringLiteral("name"), QFileInfo(sound.file).completeBaseName());
        flag(QStringLiteral("enabled"), true);
        number(QStringLiteral("duration"), sound.frames);
        rate();
        number(QStringLiteral("start"), 0);
        number(QStringLiteral("end"), used);
        number(QStringLiteral("in"), 0);
        number(QStringLiteral("out"), used);
        if (!file_known(sound.file, QStringLiteral("sound"))) {
            // Still inside the open file element, so this is the length of the file and not of the
            // clip item.
            number(QStringLiteral("duration"), sound.frames);
            xml_.writeStartElement(QStringLiteral("media"));
            xml_.writeStartElement(QStringLiteral("audio"));
            number(QStringLiteral("channelcount"), 2);
            xml_.writeEndElement();
            xml_.writeEndElement();
            xml_.writeEndElement();  // file
        }
        xml_.writeStartElement(QStringLiteral("sourcetrack"));
        text(QStringLiteral("mediatype"), QStringLiteral("audio"));
        number(QStringLiteral("trackindex"), 1);
        xml_.writeEndElement();
        xml_.writeEndElement();  // clipitem
        xml_.writeEndElement();  // track
        xml_.writeEndElement();  // audio
    }

    // Called after the media element is closed, so the markers belong to the sequence and their
    // positions are timeline frames.
    void page_markers() {
        const auto starts = start_frames(animatic_);
        for (std::size_t i = 0; i < animatic_.clips.size(); ++i) {
            // Only a change from the clip before counts, so a page that comes back after another
            // one gets a second marker.
            if (!starts_page(animatic_, i)) continue;
            xml_.writeStartElement(QStringLiteral("marker"));
            text(QStringLiteral("name"), animatic_.clips[i].page);
            text(QStringLiteral("comment"), QString());
            number(QStringLiteral("in"), starts[i]);
            number(QStringLiteral("out"), -1);
            xml_.writeEndElement();
        }
    }

    const Animatic& animatic_;
    QXmlStreamWriter xml_;
    // Path to id for the files described so far, filled by file_known.
    QHash<QString, QString> file_ids_;
};

}  // namespace

QByteArray final_cut_xml(const Animatic& animatic) {
    QByteArray bytes;
    // The writer is a temporary that is gone by the end of this statement, before the bytes are
    // returned.
    SequenceWriter(animatic, bytes).write();
    return bytes;
}

}  // namespace quadlift
