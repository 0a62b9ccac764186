#include "cli/options.h"

#include <QCommandLineParser>

#include "animatic/hold_notation.h"
#include "intake/whole_number.h"

namespace quadlift {

namespace {

// The match against this list is exact and case-sensitive, so "1080 Tall" is refused.
const QStringList modes{QStringLiteral("1080 tall"), QStringLiteral("1920 wide"), QStringLiteral("auto")};

// The width dialog refuses narrower pages; the command holds the same line.
constexpr std::int64_t smallest_width = 100;

// Holds each option once, so that the object registered with the parser is also the one asked
// about later. An option with a value name, such as DIR, takes a value; one without is a plain
// flag. A new option has to be added to all(), and also to export_only() or animatic_only() if it
// should be refused outside its command.
struct Options {
    QCommandLineOption find{QStringLiteral("find-panels")};
    QCommandLineOption export_panels{QStringLiteral("export-panels")};
    QCommandLineOption out{QStringLiteral("out"), {}, QStringLiteral("DIR")};
    QCommandLineOption mode{QStringLiteral("mode"), {}, QStringLiteral("MODE")};
    QCommandLineOption base{QStringLiteral("base"), {}, QStringLiteral("NAME")};
    QCommandLineOption start{QStringLiteral("start"), {}, QStringLiteral("N")};
    QCommandLineOption continuing{QStringLiteral("continue")};
    QCommandLineOption width{QStringLiteral("width"), {}, QStringLiteral("W")};
    QCommandLineOption review{QStringLiteral("review"), {}, QStringLiteral("REVIEW_DIR")};
    QCommandLineOption ignore_saved{QStringLiteral("ignore-saved")};
    QCommandLineOption save{QStringLiteral("save")};
    QCommandLineOption details{QStringLiteral("details")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption animatic{QStringLiteral("animatic")};
    QCommandLineOption kinds{QStringLiteral("animatic-kinds"), {}, QStringLiteral("KINDS")};
    QCommandLineOption animatic_name{QStringLiteral("animatic-name"), {}, QStringLiteral("NAME")};
    QCommandLineOption fps{QStringLiteral("fps"), {}, QStringLiteral("RATE")};
    QCommandLineOption hold{QStringLiteral("hold"), {}, QStringLiteral("TIME")};
    QCommandLineOption audio{QStringLiteral("audio"), {}, QStringLiteral("FILE")};
    QCommandLineOption movie_size{QStringLiteral("movie-size"), {}, QStringLiteral("WxH")};
    QCommandLineOption burn_in{QStringLiteral("burn-in")};

    // An option left out of this list is unknown to the parser: giving it on the command line is
    // then a parse error, and isSet() answers false for it.
    QList<QCommandLineOption> all() const {
        return {find, export_panels, out,  mode, base,         start, continuing, width,      review, ignore_saved,
                save, details, help, animatic, kinds, animatic_name, fps, hold, audio, movie_size, burn_in};
    }
    // What --find-panels refuses. --save and --details are missing on purpose of the lists: each
    // has its own check, because it belongs to the other command.
    QList<QCommandLineOption> export_only() const {
        return {out, mode, base, start, continuing, width, review, ignore_saved, animatic};
    }
    // Serves two checks: an export without --animatic refuses these, and --find-panels refuses
    // them together with export_only().
    QList<QCommandLineOption> animatic_only() const {
        return {kinds, animatic_name, fps, hold, audio, movie_size, burn_in};
    }
};

// Both limits are themselves allowed, and they also fill in the --movie-size message, so the check
// and its text stay in step.
constexpr int smallest_movie_side = 16;
constexpr int largest_movie_side = 8192;

// Reads "1920x1080" by splitting at the small x, which must give exactly two parts: "1920" gives
// one, "16x16x16" gives three, and both yield nothing. Each side must also be even, so "1921x1080"
// yields nothing although it lies within the limits.
std::optional<cv::Size> movie_size(const QString& text) {
    const QStringList sides = text.split(QLatin1Char('x'));
    if (sides.size() != 2) return std::nullopt;
    const auto width = parse_whole_number(sides[0].toStdString());
    const auto height = parse_whole_number(sides[1].toStdString());
    // The empty optional is tested first, since the later comparisons read the number inside it.
    const auto fits = [](const std::optional<std::int64_t>& side) {
        return side && *side >= smallest_movie_side && *side <= largest_movie_side && *side % 2 == 0;
    };
    if (!fits(width) || !fits(height)) return std::nullopt;
    // Both sides are at most 8192 by now, so narrowing from 64 bits to int loses nothing.
    return cv::Size(static_cast<int>(*width), static_cast<int>(*height));
}

// Starts from the defaults of AnimaticOptions and replaces only what was given, returning at the
// first value it cannot accept. The caller has already seen --animatic, so that is not checked
// again here.
std::variant<AnimaticOptions, UsageError> parse_animatic(const QCommandLineParser& parser, const Options& o) {
    AnimaticOptions options;
    if (parser.isSet(o.kinds)) {
        const auto kinds = parse_kinds(parser.value(o.kinds));
        if (!kinds)
            return UsageError{QStringLiteral("--animatic-kinds takes some of xml,otio,mlt,mp4, not \"%1\"")
                                  .arg(parser.value(o.kinds))};
        options.kinds = *kinds;
    }
    if (parser.isSet(o.animatic_name)) {
        const QString name = parser.value(o.animatic_name);
        // An empty value is refused because the option was given: an unset name is what selects
        // the default name, and an empty string would count as set.
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            return UsageError{QStringLiteral("--animatic-name needs a file name without a slash")};
        options.name = name;
    }
    // The rate has to be settled before --hold is read, because the hold is turned into frames at
    // this rate, whatever order the user typed the two in.
    if (parser.isSet(o.fps)) {
        const auto rate = parse_frame_rate(parser.value(o.fps).toStdString());
        if (!rate)
            return UsageError{
                QStringLiteral("--fps takes 23.976, 24, 25, 29.97 or 30, not \"%1\"").arg(parser.value(o.fps))};
        options.rate = *rate;
    }
    if (parser.isSet(o.hold)) {
        // The same text gives different counts at different rates: 3+12 is 3 * 24 + 12 = 84 frames
        // at 24, but 3 * 30 + 12 = 102 at 30.
        const HoldRead hold = parse_hold(parser.value(o.hold).toStdString(), options.rate);
        if (!hold.frames) return UsageError{QStringLiteral("--hold: ") + QString::fromStdString(hold.problem)};
        options.hold = hold.frames;
    }
    if (parser.isSet(o.audio)) {
        if (parser.value(o.audio).isEmpty()) return UsageError{QStringLiteral("--audio needs a sound file")};
        options.sound = parser.value(o.audio);
    }
    if (parser.isSet(o.movie_size)) {
        const auto size = movie_size(parser.value(o.movie_size));
        // The user's own text goes in with the last arg(), so a "%1" or "%2" typed by the user is
        // not taken for a placeholder by a later call.
        if (!size)
            return UsageError{QStringLiteral("--movie-size needs WxH, two even whole numbers from %1 to %2, not \"%3\"")
                                  .arg(smallest_movie_side)
                                  .arg(largest_movie_side)
                                  .arg(parser.value(o.movie_size))};
        options.movie_size = *size;
    }
    options.burn_in = parser.isSet(o.burn_in);
    return options;
}

// Gives nothing both for text that is no whole number and for a number below the limit, so callers
// need one message for the two cases. With a limit of 100, "99" gives nothing and "100" gives 100.
std::optional<std::int64_t> whole_number_at_least(const QString& text, std::int64_t least) {
    const auto number = parse_whole_number(text.toStdString());
    if (!number || *number < least) return std::nullopt;
    return number;
}

// Checks the export options one after another and fills the request as it goes; a request that is
// half filled when a check fails is simply dropped. Missing pages are reported last, so a line
// that lacks both --out and a page is told about --out.
ParsedCommand parse_export(const QCommandLineParser& parser, const Options& o) {
    ExportRequest request;
    // A reference into the request, so what is written through it is part of the value returned at
    // the end.
    ExportOptions& options = request.options;
    request.pages = parser.positionalArguments();
    // Both tests are needed: "--out=" counts as set but carries an empty value.
    if (!parser.isSet(o.out) || parser.value(o.out).isEmpty())
        return UsageError{QStringLiteral("--export-panels needs --out DIR")};
    options.out_directory = parser.value(o.out);
    if (parser.isSet(o.mode)) {
        options.mode = parser.value(o.mode);
        if (!modes.contains(options.mode))
            return UsageError{QStringLiteral("unknown mode \"%1\" (use \"1080 tall\", \"1920 wide\" or auto)")
                                  .arg(options.mode)};
    }
    if (parser.isSet(o.base)) {
        options.base_name = parser.value(o.base);
        if (options.base_name.isEmpty() || options.base_name.contains(QLatin1Char('/')))
            return UsageError{QStringLiteral("--base needs a file name start without a slash")};
    }
    // Comes before the value of --start is read, so "--start abc --continue" reports the clash and
    // not the bad number.
    if (parser.isSet(o.start) && parser.isSet(o.continuing))
        return UsageError{QStringLiteral("--start and --continue cannot be used together")};
    if (parser.isSet(o.start)) {
        const auto start = whole_number_at_least(parser.value(o.start), 0);
        if (!start)
            return UsageError{QStringLiteral("--start needs a whole number 0 or more, not \"%1\"")
                                  .arg(parser.value(o.start))};
        options.start = *start;
    }
    options.continuing = parser.isSet(o.continuing);
    if (parser.isSet(o.width)) {
        const auto width = whole_number_at_least(parser.value(o.width), smallest_width);
        if (!width)
            return UsageError{QStringLiteral("--width needs a whole number of pixels, %1 or more, not \"%2\"")
                                  .arg(smallest_width)
                                  .arg(parser.value(o.width))};
        options.width = *width;
        // Tells "--width 7000" apart from no --width at all. The number is 7000 in both cases, but
        // only without the option may a page's saved marks bring their own width.
        options.width_given = true;
    }
    // Needs its own check, since --save appears in neither of the lists of misplaced options.
    if (parser.isSet(o.save)) return UsageError{QStringLiteral("--save belongs to --find-panels")};
    options.ignore_saved = parser.isSet(o.ignore_saved);
    if (parser.isSet(o.review)) {
        if (parser.value(o.review).isEmpty()) return UsageError{QStringLiteral("--review needs a folder")};
        options.review_directory = parser.value(o.review);
    }
    if (parser.isSet(o.animatic)) {
        auto animatic = parse_animatic(parser, o);
        // The error has to be taken out and returned by itself, because ParsedCommand has no
        // alternative for AnimaticOptions and the two variants do not convert into each other.
        if (auto* error = std::get_if<UsageError>(&animatic)) return *error;
        options.animatic = std::get<AnimaticOptions>(std::move(animatic));
    } else {
        // Without --animatic its options are refused rather than ignored: "--fps 25" alone gives
        // "--fps belongs to --animatic". The message uses the first name the option was declared
        // with.
        for (const QCommandLineOption& option : o.animatic_only())
            if (parser.isSet(option))
                return UsageError{QStringLiteral("--%1 belongs to --animatic").arg(option.names().constFirst())};
    }
    if (request.pages.isEmpty()) return UsageError{QStringLiteral("no PAGE given")};
    return request;
}

}  // namespace

// One leading dash anywhere in the list rules the window out, so a page file named "-a.png" counts
// as an option here, while "./-a.png" counts as a page. An empty list also gives nothing.
std::optional<QStringList> pages_for_window(const QStringList& arguments) {
    if (arguments.isEmpty()) return std::nullopt;
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1Char('-'))) return std::nullopt;
    return arguments;
}

// The checks run from general to particular: unreadable arguments, help, a misplaced --details,
// the choice of command, then that command's own rules.
ParsedCommand parse_command_line(const QStringList& arguments) {
    const Options o;
    QCommandLineParser parser;
    // Lets "-save" be read as --save. Qt's default would take it as the run of short options s, a,
    // v and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(o.all());
    // The parser reads the first entry as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("quadlift")} + arguments)) return UsageError{parser.errorText()};
    // Help is answered before a command is required, so --help works alone or beside any valid
    // options. An unknown option still wins, because parse() has failed by then.
    if (parser.isSet(o.help)) return HelpRequest{};

    const bool finding = parser.isSet(o.find);
    const bool exporting = parser.isSet(o.export_panels);
    // Tested ahead of the choice of command, so --details without either command is named in the
    // message.
    if (parser.isSet(o.details) && !finding) return UsageError{QStringLiteral("--details belongs to --find-panels")};
    // Equal means both or neither were given, and one message covers the two.
    if (finding == exporting)
        return UsageError{QStringLiteral("give exactly one of --find-panels and --export-panels")};
    if (exporting) return parse_export(parser, o);

    // From here on only --find-panels is possible, so any option of the export or its animatic is
    // out of place.
    for (const QCommandLineOption& option : o.export_only() + o.animatic_only())
        if (parser.isSet(option))
            return UsageError{QStringLiteral("--%1 belongs to --export-panels").arg(option.names().constFirst())};
    if (parser.positionalArguments().isEmpty()) return UsageError{QStringLiteral("no PAGE given")};
    return FindRequest{parser.positionalArguments(), parser.isSet(o.save), parser.isSet(o.details)};
}

QString usage_text() {
    return QStringLiteral(
        "Usage: quadlift                 start the window\n"
        "       quadlift PAGE...         start the window with these pages open as a\n"
        "                                storyboard (a folder gives its pictures)\n"
        "       quadlift --find-panels [--save] [--details] PAGE...\n"
        "       quadlift --export-panels --out DIR [--mode MODE] [--base NAME]\n"
        "                [--start N | --continue] [--width W] [--review REVIEW_DIR]\n"
        "                [--ignore-saved] [--animatic [--animatic-kinds KINDS]\n"
        "                [--animatic-name NAME] [--fps RATE] [--hold TIME] [--audio FILE]\n"
        "                [--movie-size WxH] [--burn-in]] PAGE...\n"
        "\n"
        "--find-panels     print, as one JSON object, the panels found on each PAGE:\n"
        "                  four [x, y] corners each (top-left, top-right, bottom-right,\n"
        "                  bottom-left) in the file's own pixels, in reading order;\n"
        "                  null for a page that cannot be read\n"
        "  --save          also keep the panels found as the marks of each PAGE that\n"
        "                  has none yet (PAGE.quadlift.json), ready to check in the window\n"
        "  --details       map each PAGE to {\"panels\": [...], \"unsure\": [...],\n"
        "                  \"may_miss\": true|false}: the panels as above, the indices\n"
        "                  (from 0) of those the finder is unsure of, and whether the\n"
        "                  page may hold a panel it missed (a gap in its rows and\n"
        "                  columns, drawings where no frame was seen)\n"
        "--export-panels   take the saved marks of each PAGE in turn (those the window\n"
        "                  keeps in PAGE.quadlift.json), or find its panels when it has\n"
        "                  none, straighten them and write them as numbered JPEG files,\n"
        "                  as the window exports them\n"
        "  --out DIR       folder for the panel files (made when missing)\n"
        "  --mode MODE     \"1080 tall\" (default), \"1920 wide\" or auto\n"
        "  --base NAME     file names start with NAME (default panel_)\n"
        "  --start N       number of the first file (default 1)\n"
        "  --continue      number on after the highest number already in DIR\n"
        "  --width W       working width each page is rescaled to (default: the width\n"
        "                  its marks were saved at, else 7000)\n"
        "  --review REVIEW_DIR  also write REVIEW_DIR/PAGE.review.jpg, the page with\n"
        "                  each outline and its file number\n"
        "  --ignore-saved  find the panels of every PAGE, saved marks or not\n"
        "  --animatic      then write the animatic of the panels written, each held for\n"
        "                  its hold in its page's marks (else the default hold), into\n"
        "                  DIR: NAME.xml (editors' XML), NAME.otio (OpenTimelineIO),\n"
        "                  NAME.mlt (MLT) and NAME.mp4 (a preview movie)\n"
        "    --animatic-kinds KINDS  some of xml,otio,mlt,mp4 (default all)\n"
        "    --animatic-name NAME    the files' name (default: the base name and\n"
        "                  \"animatic\", as panel_animatic)\n"
        "    --fps RATE    23.976, 24 (default), 25, 29.97 or 30\n"
        "    --hold TIME   the hold of panels without one: 3+12 (seconds+frames),\n"
        "                  2.5 or 2.5s (seconds), 60f (frames) or 00:00:02:12\n"
        "                  (timecode); default 2+00\n"
        "    --audio FILE  a sound (WAV, MP3, FLAC, AAC) under the pictures from\n"
        "                  their start, cut where they end\n"
        "    --movie-size WxH  the movie's picture (default 1920x1080)\n"
        "    --burn-in     each panel's name and hold in the movie's corner\n"
        "-h, --help        show this text\n"
        "\n"
        "Exit status: 0 when all went well, 1 when a page could not be read, gave no\n"
        "panels or a file could not be written, 2 for a usage error.\n");
}

}  // namespace quadlift
