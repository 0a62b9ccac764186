/*
 * Turns a page's marks into JSON text and back, and carries panel corners between the page file's
 * pixels and the working page's. For saving, to_file_pixels and saved_timing supply the lists that
 * marks_json writes. For loading, parse_marks runs a Reader over the text and gives either
 * complete marks or the first problem; to_working_pixels and with_timing then rebuild the panels.
 * Panels and timing are matched by position alone, so both lists must keep the same order. File
 * corners are fractional so that each working pixel can be found again after rescaling.
 */
#include "storyboard/sidecar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "animatic/hold_notation.h"
#include "intake/rescale.h"

namespace quadlift {

namespace {

// Written by marks_json and compared exactly by parse_marks: a changed text would make existing
// files unreadable.
const QString format_name = QStringLiteral("quadlift marks");
// Two sides of at most 2^30 multiply to at most 2^60, so width * height fits 64 bits when it is
// compared with max_page_pixels, and each side fits an int.
constexpr std::int64_t largest_side = std::int64_t(1) << 30;
constexpr std::int64_t smallest_width = 100;
constexpr std::int64_t largest_width = std::int64_t(1) << 20;
// Longer than any clip's name an editor shows.
constexpr qsizetype longest_name = 1000;

// The shortest text that reads back as the same double, with a decimal point whatever the user's
// locale: 0.1 gives "0.1".
QByteArray number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toUtf8();
}

// QJsonDocument takes only an array or an object at the top, so the text is wrapped in an array of
// one and the two brackets are cut off again. Quotes, backslashes and control characters are thus
// escaped by Qt.
QByteArray json_string(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray corners_line(const FileCorners& corners) {
    QByteArray line = "[";
    for (std::size_t k = 0; k < corners.size(); ++k) {
        if (k > 0) line += ", ";
        line += '[' + number(corners[k].x) + ", " + number(corners[k].y) + ']';
    }
    return line + ']';
}

// A panel with neither hold nor name still gives "{}", which keeps its place in the list.
QByteArray timing_line(const PanelTiming& timing) {
    QByteArrayList fields;
    if (timing.hold) fields << "\"hold\": " + QByteArray::number(static_cast<qint64>(*timing.hold));
    if (!timing.name.empty()) fields << "\"name\": " + json_string(QString::fromStdString(timing.name));
    return '{' + fields.join(", ") + '}';
}

// Pixel centres onto pixel centres, as resizing maps them.
double scaled(double value, int from, int to) { return (value + 0.5) * to / from - 0.5; }

// The first clamp keeps far-off values within what cvRound can turn into an int; the second puts
// the result on the page. With a file side of 4000 and a working side of 1000, 10 becomes 10.5 / 4
// - 0.5 = 2.125, so pixel 2. working_side must be at least 1.
int working_pixel(double file_value, int file_side, int working_side) {
    const double at = std::clamp(scaled(file_value, file_side, working_side), -1.0, double(working_side));
    return std::clamp(cvRound(at), 0, working_side - 1);
}

// The file coordinate of a working pixel, with the fewest decimals that lead back to it.
double file_value(int pixel, int file_side, int working_side) {
    // Each try is mapped back through working_pixel, the same function loading uses, so a change
    // there is followed here. Pixel 4 of a working side of 7000 lies at 1.42857 on a file side of
    // 3000: 1 leads back to pixel 3, but 1.4 gives 3.93 and so pixel 4, and 1.4 is kept. If ten
    // tries fail, the unrounded value is used.
    const double exact = scaled(pixel, working_side, file_side);
    double shortened = exact;
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        shortened = std::round(exact * scale) / scale;
        if (working_pixel(shortened, file_side, working_side) == pixel) return shortened;
    }
    return exact;
}

// Reading: every value is checked before it is used, and the first fault is told.
struct Reader {
    QString problem;

    // Returns false so that a check can report and leave in one statement. A later problem does
    // not replace the first.
    bool fail(const QString& what) {
        if (problem.isEmpty()) problem = what;
        return false;
    }

    // A missing key gives an undefined value, which is no double, so it fails here just as text or
    // null does.
    std::optional<double> finite(const QJsonValue& value) {
        if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
        return value.toDouble();
    }

    // JSON has no integer type, so 5.0 passes and 5.5 does not. The range is checked before the
    // cast, since casting a double that int64 cannot hold is undefined. `into` is left alone on
    // failure.
    bool whole(const QJsonObject& object, const char* key, std::int64_t least, std::int64_t most, std::int64_t& into) {
        const auto value = finite(object.value(QLatin1String(key)));
        if (!value || *value != std::floor(*value) || *value < double(least) || *value > double(most))
            return fail(QStringLiteral("\"%1\" is missing or not a whole number from %2 to %3")
                            .arg(QLatin1String(key))
                            .arg(least)
                            .arg(most));
        into = static_cast<std::int64_t>(*value);
        return true;
    }

    // Both ends are allowed, and `into` is written only on success.
    bool within(const QJsonObject& object, const char* key, double least, double most, double& into) {
        const auto value = finite(object.value(QLatin1String(key)));
        if (!value || *value < least || *value > most)
            return fail(QStringLiteral("\"%1\" is missing or not a number from %2 to %3")
                            .arg(QLatin1String(key))
                            .arg(least)
                            .arg(most));
        into = *value;
        return true;
    }

    // Sets marks.page_size, which the corner checks in panels() rely on.
    bool page(const QJsonValue& value, SavedMarks& marks) {
        if (!value.isObject()) return fail(QStringLiteral("\"page\" is missing or not an object"));
        const QJsonObject page = value.toObject();
        if (!page.value(QLatin1String("file")).isString())
            return fail(QStringLiteral("\"file\" of the page is missing or not text"));
        marks.file_name = page.value(QLatin1String("file")).toString();
        std::int64_t bytes = 0, width = 0, height = 0;
        // A double holds whole numbers exactly up to 2^53, so a byte count up to 2^50 loses
        // nothing on its way through JSON.
        if (!whole(page, "bytes", 0, std::int64_t(1) << 50, bytes)) return false;
        marks.identity.bytes = bytes;
        const QString hash = page.value(QLatin1String("sha256")).toString();
        // Upper-case digits are refused because identities are compared byte for byte: the same
        // hash in another case would count as another file.
        const bool hex = hash.size() == 64 && std::all_of(hash.begin(), hash.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        });
        if (!hex) return fail(QStringLiteral("\"sha256\" of the page is missing or not 64 lower-case hex digits"));
        marks.identity.sha256 = hash.toLatin1();
        if (!whole(page, "width", 1, largest_side, width) || !whole(page, "height", 1, largest_side, height))
            return false;
        if (width * height > max_page_pixels) return fail(QStringLiteral("the page's size is beyond any page's"));
        marks.page_size = cv::Size(static_cast<int>(width), static_cast<int>(height));
        return true;
    }

    // Absent or null means that no adjustment was applied, and marks.colours stays empty. It is
    // set only once all three values have been read, so no half-read adjustment gets in.
    bool colours(const QJsonValue& value, SavedMarks& marks) {
        if (value.isUndefined() || value.isNull()) return true;
        if (!value.isObject()) return fail(QStringLiteral("\"colours\" is not an object"));
        const QJsonObject object = value.toObject();
        ColourSettings colours;
        std::int64_t brightness = 0;
        if (!whole(object, "brightness", -100, 100, brightness) ||
            !within(object, "contrast", 0.5, 2.0, colours.contrast) ||
            !within(object, "saturation", 0.0, 2.0, colours.saturation))
            return false;
        colours.brightness = static_cast<int>(brightness);
        marks.colours = colours;
        return true;
    }

    // `panel` and `k` count from 0 and serve only the messages, which count from 1.
    bool corner(const QJsonValue& value, cv::Size page, cv::Point2d& into, qsizetype panel, qsizetype k) {
        const QJsonArray pair = value.toArray();
        const bool numbers = value.isArray() && pair.size() == 2 && finite(pair[0]) && finite(pair[1]);
        if (!numbers)
            return fail(QStringLiteral("corner %1 of panel %2 is not a pair of numbers [x, y]").arg(k + 1).arg(panel + 1));
        // Slightly negative values are written in normal use: working pixel 0 of a 3000 pixel side
        // widened to 7000 is saved as -0.3, because 0 would lead back to pixel 1.
        const double x = pair[0].toDouble(), y = pair[1].toDouble();
        // Half a pixel beyond the edge is still on it, wherever the working page's edge pixel lands.
        if (x < -1 || y < -1 || x > page.width || y > page.height)
            return fail(QStringLiteral("corner %1 of panel %2 lies outside the page").arg(k + 1).arg(panel + 1));
        into = {x, y};
        return true;
    }

    // Needs marks.page_size, so page() must have run. The count is checked before memory is
    // reserved for it.
    bool panels(const QJsonValue& value, SavedMarks& marks) {
        if (!value.isArray()) return fail(QStringLiteral("\"panels\" is missing or not a list"));
        const QJsonArray panels = value.toArray();
        if (static_cast<std::size_t>(panels.size()) > most_saved_panels)
            return fail(QStringLiteral("more than %1 panels").arg(most_saved_panels));
        marks.panels.reserve(static_cast<std::size_t>(panels.size()));
        for (qsizetype i = 0; i < panels.size(); ++i) {
            const QJsonArray corners = panels[i].toArray();
            if (!panels[i].isArray() || corners.size() != 4)
                return fail(QStringLiteral("panel %1 does not have four corners").arg(i + 1));
            FileCorners panel;
            for (qsizetype k = 0; k < 4; ++k)
                if (!corner(corners[k], marks.page_size, panel[static_cast<std::size_t>(k)], i, k)) return false;
            marks.panels.push_back(panel);
        }
        return true;
    }

    // `rate` bounds the hold, so it must be read beforehand. A key left out keeps the default, but
    // a key present with null is refused.
    bool panel_timing(const QJsonValue& value, FrameRate rate, qsizetype panel, PanelTiming& into) {
        if (!value.isObject()) return fail(QStringLiteral("the timing of panel %1 is not an object").arg(panel + 1));
        const QJsonObject object = value.toObject();
        if (object.contains(QLatin1String("hold"))) {
            const auto hold = finite(object.value(QLatin1String("hold")));
            if (!hold || *hold != std::floor(*hold) || *hold < 1 || *hold > double(longest_hold(rate)))
                return fail(QStringLiteral("the hold of panel %1 is not a whole number of frames from 1 to %2")
                                .arg(panel + 1)
                                .arg(longest_hold(rate)));
            into.hold = static_cast<std::int64_t>(*hold);
        }
        if (object.contains(QLatin1String("name"))) {
            const QJsonValue name = object.value(QLatin1String("name"));
            if (!name.isString() || name.toString().size() > longest_name)
                return fail(QStringLiteral("the name of panel %1 is not text of at most %2 characters")
                                .arg(panel + 1)
                                .arg(longest_name));
            into.name = name.toString().toStdString();
        }
        return true;
    }

    // Holds and names are optional: marks written before panels had them hold none.
    bool timing(const QJsonObject& root, SavedMarks& marks) {
        // The frame rate is looked at only when there is timing; without it hold_rate keeps its
        // default.
        const QJsonValue value = root.value(QLatin1String("timing"));
        if (value.isUndefined() || value.isNull()) return true;
        const QJsonValue rate_text = root.value(QLatin1String("frame_rate"));
        const auto rate = parse_frame_rate(rate_text.toString().toStdString());
        if (!rate_text.isString() || !rate)
            return fail(QStringLiteral("\"frame_rate\" is missing or not one of 23.976, 24, 25, 29.97 and 30"));
        marks.hold_rate = *rate;
        // Each entry belongs to the panel at the same position, so panels() must have filled
        // marks.panels before the counts are compared.
        const QJsonArray entries = value.toArray();
        if (!value.isArray() || static_cast<std::size_t>(entries.size()) != marks.panels.size())
            return fail(QStringLiteral("\"timing\" is not a list of one entry for each of the %1 panels")
                            .arg(marks.panels.size()));
        marks.timing.resize(marks.panels.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!panel_timing(entries[i], *rate, i, marks.timing[static_cast<std::size_t>(i)])) return false;
        return true;
    }
};

}  // namespace

// Put together by hand to keep each panel on one line and the keys in this order; QJsonObject
// sorts its keys, and indented output would spread each corner over several lines. A new field
// needs its counterpart in Reader.
QByteArray marks_json(const SavedMarks& marks) {
    QByteArray text = "{\n";
    text += "  \"format\": " + json_string(format_name) + ",\n";
    text += "  \"version\": " + QByteArray::number(marks_version) + ",\n";
    text += "  \"page\": {\"file\": " + json_string(marks.file_name) +
            ", \"bytes\": " + QByteArray::number(marks.identity.bytes) + ", \"sha256\": \"" + marks.identity.sha256 +
            "\", \"width\": " + QByteArray::number(marks.page_size.width) +
            ", \"height\": " + QByteArray::number(marks.page_size.height) + "},\n";
    text += "  \"working_width\": " + QByteArray::number(static_cast<qint64>(marks.working_width)) + ",\n";
    text += "  \"checked\": " + QByteArray(marks.checked ? "true" : "false") + ",\n";
    // Ends with a comma because "panels" is written after it in every case; the optional timing
    // below comes last and so brings its comma in front.
    if (marks.colours)
        text += "  \"colours\": {\"brightness\": " + QByteArray::number(marks.colours->brightness) +
                ", \"contrast\": " + number(marks.colours->contrast) +
                ", \"saturation\": " + number(marks.colours->saturation) + "},\n";
    text += "  \"panels\": [";
    for (std::size_t i = 0; i < marks.panels.size(); ++i)
        text += QByteArray(i > 0 ? "," : "") + "\n    " + corners_line(marks.panels[i]);
    text += marks.panels.empty() ? "]" : "\n  ]";
    // The rate goes in together with the timing, as the reader asks for it only then.
    if (!marks.timing.empty()) {
        text += ",\n  \"frame_rate\": \"" + QByteArray::fromStdString(frame_rate_text(marks.hold_rate)) + "\",\n";
        text += "  \"timing\": [";
        for (std::size_t i = 0; i < marks.timing.size(); ++i)
            text += QByteArray(i > 0 ? "," : "") + "\n    " + timing_line(marks.timing[i]);
        text += "\n  ]";
    }
    return text + "\n}\n";
}

// Checks go from the outside in: valid JSON, then the format name, then the version, then the
// fields. A file of a later version is thus told as such, rather than by a complaint about some
// field that has changed.
MarksRead parse_marks(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QLatin1String("format")).toString() != format_name)
        return {std::nullopt, QStringLiteral("not a file of Quadlift marks")};
    Reader reader;
    SavedMarks marks;
    std::int64_t version = 0, width = 0;
    if (!reader.whole(root, "version", 1, 1000000, version)) return {std::nullopt, reader.problem};
    if (version > marks_version)
        return {std::nullopt, QStringLiteral("written by a later Quadlift (format version %1)").arg(version)};
    const QJsonValue checked = root.value(QLatin1String("checked"));
    // The result of fail is not used here; the problem it leaves stops the chain below before its
    // first read.
    if (!checked.isBool()) reader.fail(QStringLiteral("\"checked\" is missing or not true or false"));
    marks.checked = checked.toBool();
    // The order matters: page() gives the size that panels() checks corners against, and panels()
    // gives the count that timing() compares with. The chain stops at the first failure, whose
    // message is returned.
    const bool read = reader.problem.isEmpty() && reader.page(root.value(QLatin1String("page")), marks) &&
                      reader.whole(root, "working_width", smallest_width, largest_width, width) &&
                      reader.colours(root.value(QLatin1String("colours")), marks) &&
                      reader.panels(root.value(QLatin1String("panels")), marks) && reader.timing(root, marks);
    if (!read) return {std::nullopt, reader.problem};
    marks.working_width = width;
    return {std::move(marks), {}};
}

// The height is cut to a whole number, so one below 1 becomes 0 and the size counts as empty;
// to_working_pixels and kept_on_page then give no panels.
cv::Size working_size_for(cv::Size page, std::int64_t width) {
    // Such a page is refused when it is decoded; until then its size must not overflow.
    const double height = std::min(rescaled_height(page, width), double(std::numeric_limits<int>::max()));
    return {static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max())), static_cast<int>(height)};
}

// Width and height are scaled separately. Where there are panels, `working` must have pixels, as
// the scaling divides by its sides. Timing is not carried over: saved_timing collects it from the
// same panels.
std::vector<FileCorners> to_file_pixels(const Panels& panels, cv::Size page, cv::Size working) {
    std::vector<FileCorners> saved;
    saved.reserve(panels.size());
    for (const Panel& panel : panels) {
        FileCorners corners;
        for (std::size_t k = 0; k < corners.size(); ++k)
            corners[k] = {file_value(panel.box[k].x, page.width, working.width),
                          file_value(panel.box[k].y, page.height, working.height)};
        saved.push_back(corners);
    }
    return saved;
}

// The guard comes before any scaling: a side of 0 would mean a division by zero, or a clamp whose
// upper end lies below its lower one. The panels come back with default timing, in the order of
// the list, ready for with_timing.
Panels to_working_pixels(const std::vector<FileCorners>& panels, cv::Size page, cv::Size working) {
    // A page so out of shape that it rescales to nothing holds no panel.
    if (working.empty() || page.empty()) return {};
    Panels marked;
    marked.reserve(panels.size());
    for (const FileCorners& corners : panels) {
        Panel panel;
        for (std::size_t k = 0; k < corners.size(); ++k)
            panel.box[k] = {working_pixel(corners[k].x, page.width, working.width),
                            working_pixel(corners[k].y, page.height, working.height)};
        marked.push_back(panel);
    }
    return marked;
}

// Takes corners already in the decoded page's pixels, so nothing is scaled. On a side of 100,
// 12.346 becomes 12.35 and 99.7 becomes 99. Clamping comes before rounding, and as both limits are
// whole numbers the rounding cannot leave the page.
std::vector<FileCorners> found_corners(const std::vector<Quad>& found, cv::Size page) {
    const auto two_decimals = [](double value, int side) {
        return std::round(std::clamp(value, 0.0, side - 1.0) * 100) / 100;
    };
    std::vector<FileCorners> saved;
    saved.reserve(found.size());
    for (const Quad& quad : found) {
        FileCorners corners;
        for (std::size_t k = 0; k < corners.size(); ++k)
            corners[k] = {two_decimals(quad[k].x, page.width), two_decimals(quad[k].y, page.height)};
        saved.push_back(corners);
    }
    return saved;
}

// All or nothing: one panel with a hold or a name gives an entry for every panel, default ones
// included, because the reader wants as many entries as panels.
std::vector<PanelTiming> saved_timing(const Panels& panels) {
    std::vector<PanelTiming> timing;
    const bool any = std::any_of(panels.begin(), panels.end(), [](const Panel& p) { return p.timing != PanelTiming{}; });
    if (!any) return timing;
    timing.reserve(panels.size());
    for (const Panel& panel : panels) timing.push_back(panel.timing);
    return timing;
}

// Panels beyond the end of `timing` keep what they have, so an empty list changes nothing.
Panels with_timing(Panels panels, const std::vector<PanelTiming>& timing) {
    for (std::size_t i = 0; i < panels.size() && i < timing.size(); ++i) panels[i].timing = timing[i];
    return panels;
}

// Each corner is moved by itself, so a panel partly outside changes shape and one wholly outside
// is flattened onto the edge. On a page of 100 by 80, (120, -5) becomes (99, 0). The number of
// panels and their timing stay, except on an empty page, which gives none.
Panels kept_on_page(Panels panels, cv::Size working) {
    if (working.empty()) return {};
    for (Panel& panel : panels)
        for (cv::Point& corner : panel.box)
            corner = {std::clamp(corner.x, 0, working.width - 1), std::clamp(corner.y, 0, working.height - 1)};
    return panels;
}

}  // namespace quadlift
