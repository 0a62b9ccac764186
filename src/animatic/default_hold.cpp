#include "animatic/default_hold.h"

#include <QSettings>

#include "animatic/hold_notation.h"

namespace quadlift {

namespace {

// Kept as frames with their rate, so that no rounding creeps in at the rate it was set at.
const QString hold_key = QStringLiteral("animatic/default_hold_frames");
const QString rate_key = QStringLiteral("animatic/default_hold_rate");

}  // namespace

std::int64_t remembered_default_hold(FrameRate rate) {
    const QSettings kept(QStringLiteral("Quadlift"), QStringLiteral("Quadlift"));
    const auto kept_rate = parse_frame_rate(kept.value(rate_key).toString().toStdString());
    bool whole = false;
    const qlonglong frames = kept.value(hold_key).toLongLong(&whole);
    if (!kept_rate || !whole || frames < 1 || frames > longest_hold(*kept_rate))
        return default_hold_seconds * rate.timebase();
    return hold_at_rate(frames, *kept_rate, rate);
}

void remember_default_hold(std::int64_t frames, FrameRate rate) {
    QSettings kept(QStringLiteral("Quadlift"), QStringLiteral("Quadlift"));
    kept.setValue(hold_key, qlonglong(frames));
    kept.setValue(rate_key, QString::fromStdString(frame_rate_text(rate)));
}

}  // namespace quadlift
