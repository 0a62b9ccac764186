/*
 * Turns an animatic into an MLT XML document held in a byte array. A short-lived writer puts out
 * the profile, a producer for each clip, a playlist that lays those producers end to end, a
 * producer and a playlist for the sound when there is one, and last a tractor that stacks the
 * playlists as tracks. The elements refer to each other by id strings, so an id changed in one
 * method must be changed in the others too. Lengths are whole frames throughout.
 */
#include "animatic/mlt_xml.h"

#include <numeric>

#include <QXmlStreamWriter>

namespace quadlift {

namespace {

class ProjectWriter {
public:
    // The XML writer keeps the pointer to `into`, so the array must outlive this object.
    ProjectWriter(const Animatic& animatic, QByteArray& into) : animatic_(animatic), xml_(&into) {
        // About what each clip takes, so that the text is not moved as it grows.
        into.reserve(4096 + qsizetype(animatic.clips.size()) * 700);
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(2);
    }

    // What is referred to comes before what refers to it: producers, then playlists, then the
    // tractor. MLT resolves the ids as it reads, so this order must stay.
    void write() {
        xml_.writeStartDocument();
        xml_.writeStartElement(QStringLiteral("mlt"));
        // Tells MLT to read numbers with a point as the decimal sign, whatever the machine's
        // locale.
        xml_.writeAttribute(QStringLiteral("LC_NUMERIC"), QStringLiteral("C"));
        xml_.writeAttribute(QStringLiteral("title"), animatic_.title);
        profile();
        for (std::size_t i = 0; i < animatic_.clips.size(); ++i) still(animatic_.clips[i], int(i));
        playlist_of_panels();
        if (animatic_.sound) sound();
        tractor();
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

private:
    void property(const QString& name, const QString& value) {
        xml_.writeStartElement(QStringLiteral("property"));
        xml_.writeAttribute(QStringLiteral("name"), name);
        xml_.writeCharacters(value);
        xml_.writeEndElement();
    }
    void attribute(const QString& name, std::int64_t value) { xml_.writeAttribute(name, QString::number(value)); }

    void profile() {
        const cv::Size frame = animatic_.frame;
        // Brings the display aspect to its lowest terms: 1920x1080 has the divisor 120, which
        // gives 16 and 9. At least one side must be other than zero, or the divisor is zero.
        const int divisor = std::gcd(frame.width, frame.height);
        xml_.writeStartElement(QStringLiteral("profile"));
        xml_.writeAttribute(QStringLiteral("description"),
                            QStringLiteral("%1x%2 %3 fps")
                                .arg(frame.width)
                                .arg(frame.height)
                                .arg(QString::fromStdString(frame_rate_text(animatic_.rate))));
        attribute(QStringLiteral("width"), frame.width);
        attribute(QStringLiteral("height"), frame.height);
        attribute(QStringLiteral("progressive"), 1);
        // Square pixels, so the display aspect below is simply the ratio of the frame's sides.
        attribute(QStringLiteral("sample_aspect_num"), 1);
        attribute(QStringLiteral("sample_aspect_den"), 1);
        attribute(QStringLiteral("display_aspect_num"), frame.width / divisor);
        attribute(QStringLiteral("display_aspect_den"), frame.height / divisor);
        // The rate stays a fraction, so that one such as 30000/1001 is not rounded.
        attribute(QStringLiteral("frame_rate_num"), animatic_.rate.numerator);
        attribute(QStringLiteral("frame_rate_den"), animatic_.rate.denominator);
        attribute(QStringLiteral("colorspace"), 709);
        xml_.writeEndElement();
    }

    // MLT's in and out points are frames counted from 0, the out one included.
    void still(const AnimaticClip& clip, int index) {
        xml_.writeStartElement(QStringLiteral("producer"));
        // Numbered from 1; playlist_of_panels builds the same id from its own index.
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("panel%1").arg(index + 1));
        attribute(QStringLiteral("in"), 0);
        // A hold of 48 frames gives in 0, out 47 and length 48.
        attribute(QStringLiteral("out"), clip.hold - 1);
        property(QStringLiteral("length"), QString::number(clip.hold));
        // Past its last frame the producer stays on that frame.
        property(QStringLiteral("eof"), QStringLiteral("pause"));
        property(QStringLiteral("resource"), clip.file);
        property(QStringLiteral("mlt_service"), QStringLiteral("qimage"));
        property(QStringLiteral("ttl"), QStringLiteral("1"));
        property(QStringLiteral("aspect_ratio"), QStringLiteral("1"));
        // The panel files are upright already; a stray orientation tag must not turn them.
        property(QStringLiteral("disable_exif"), QStringLiteral("1"));
        property(QStringLiteral("shotcut:caption"), clip.name);
        xml_.writeEndElement();
    }

    void playlist_of_panels() {
        xml_.writeStartElement(QStringLiteral("playlist"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("panels"));
        for (std::size_t i = 0; i < animatic_.clips.size(); ++i) {
            xml_.writeStartElement(QStringLiteral("entry"));
            xml_.writeAttribute(QStringLiteral("producer"), QStringLiteral("panel%1").arg(i + 1));
            attribute(QStringLiteral("in"), 0);
            // The same in and out as the producer's own, so the entry plays its panel whole.
            // Entries follow each other without gaps, in the order of the clips.
            attribute(QStringLiteral("out"), animatic_.clips[i].hold - 1);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    void sound() {
        const std::int64_t used = sound_frames_used(animatic_);
        xml_.writeStartElement(QStringLiteral("producer"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("sound"));
        attribute(QStringLiteral("in"), 0);
        // The producer spans the whole sound; the cut to what the animatic uses is made in the
        // playlist entry below.
        attribute(QStringLiteral("out"), animatic_.sound->frames - 1);
        property(QStringLiteral("length"), QString::number(animatic_.sound->frames));
        property(QStringLiteral("resource"), animatic_.sound->file);
        property(QStringLiteral("mlt_service"), QStringLiteral("avformat"));
        xml_.writeEndElement();
        xml_.writeStartElement(QStringLiteral("playlist"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("sounds"));
        // With no frame used the out point would be -1, so the entry is left out. The playlist is
        // still written, as the tractor names it whenever there is a sound.
        if (used > 0) {
            xml_.writeStartElement(QStringLiteral("entry"));
            xml_.writeAttribute(QStringLiteral("producer"), QStringLiteral("sound"));
            attribute(QStringLiteral("in"), 0);
            attribute(QStringLiteral("out"), used - 1);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    // Tracks are numbered from 0 in the order written: panels 0, sounds 1. The mix names them by
    // those numbers, so a track put before either means changing a_track and b_track.
    void tractor() {
        xml_.writeStartElement(QStringLiteral("tractor"));
        xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("animatic"));
        attribute(QStringLiteral("in"), 0);
        attribute(QStringLiteral("out"), running_frames(animatic_) - 1);
        xml_.writeStartElement(QStringLiteral("track"));
        xml_.writeAttribute(QStringLiteral("producer"), QStringLiteral("panels"));
        xml_.writeEndElement();
        if (animatic_.sound) {
            xml_.writeStartElement(QStringLiteral("track"));
            xml_.writeAttribute(QStringLiteral("producer"), QStringLiteral("sounds"));
            // Takes only the sound from this track, so that it cannot cover the panels.
            xml_.writeAttribute(QStringLiteral("hide"), QStringLiteral("video"));
            xml_.writeEndElement();
            // Mixes the sound track into the pictures' track, as an editor's own tracks are mixed.
            xml_.writeStartElement(QStringLiteral("transition"));
            property(QStringLiteral("mlt_service"), QStringLiteral("mix"));
            property(QStringLiteral("a_track"), QStringLiteral("0"));
            property(QStringLiteral("b_track"), QStringLiteral("1"));
            property(QStringLiteral("always_active"), QStringLiteral("1"));
            // Adds the sound of the two tracks together instead of fading from one to the other.
            property(QStringLiteral("sum"), QStringLiteral("1"));
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    // Held by reference: the animatic must outlive the writer, as it does in mlt_xml, where the
    // writer is a temporary.
    const Animatic& animatic_;
    QXmlStreamWriter xml_;
};

}  // namespace

QByteArray mlt_xml(const Animatic& animatic) {
    QByteArray bytes;
    ProjectWriter(animatic, bytes).write();
    return bytes;
}

}  // namespace quadlift
