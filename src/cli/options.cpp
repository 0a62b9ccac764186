#include "cli/options.h"

#include <QCommandLineParser>

#include "intake/whole_number.h"

namespace quadlift {

namespace {

const QStringList modes{QStringLiteral("1080 tall"), QStringLiteral("1920 wide"), QStringLiteral("auto")};

// The width dialog refuses narrower pages; the command holds the same line.
constexpr std::int64_t smallest_width = 100;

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
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};

    QList<QCommandLineOption> all() const {
        return {find, export_panels, out, mode, base, start, continuing, width, review, ignore_saved, save, help};
    }
    QList<QCommandLineOption> export_only() const {
        return {out, mode, base, start, continuing, width, review, ignore_saved};
    }
};

std::optional<std::int64_t> whole_number_at_least(const QString& text, std::int64_t least) {
    const auto number = parse_whole_number(text.toStdString());
    if (!number || *number < least) return std::nullopt;
    return number;
}

ParsedCommand parse_export(const QCommandLineParser& parser, const Options& o) {
    ExportRequest request;
    ExportOptions& options = request.options;
    request.pages = parser.positionalArguments();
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
        options.width_given = true;
    }
    if (parser.isSet(o.save)) return UsageError{QStringLiteral("--save belongs to --find-panels")};
    options.ignore_saved = parser.isSet(o.ignore_saved);
    if (parser.isSet(o.review)) {
        if (parser.value(o.review).isEmpty()) return UsageError{QStringLiteral("--review needs a folder")};
        options.review_directory = parser.value(o.review);
    }
    if (request.pages.isEmpty()) return UsageError{QStringLiteral("no PAGE given")};
    return request;
}

}  // namespace

std::optional<QStringList> pages_for_window(const QStringList& arguments) {
    if (arguments.isEmpty()) return std::nullopt;
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1Char('-'))) return std::nullopt;
    return arguments;
}

ParsedCommand parse_command_line(const QStringList& arguments) {
    const Options o;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(o.all());
    // The parser reads the first entry as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("quadlift")} + arguments)) return UsageError{parser.errorText()};
    if (parser.isSet(o.help)) return HelpRequest{};

    const bool finding = parser.isSet(o.find);
    const bool exporting = parser.isSet(o.export_panels);
    if (finding == exporting)
        return UsageError{QStringLiteral("give exactly one of --find-panels and --export-panels")};
    if (exporting) return parse_export(parser, o);

    for (const QCommandLineOption& option : o.export_only())
        if (parser.isSet(option))
            return UsageError{QStringLiteral("--%1 belongs to --export-panels").arg(option.names().constFirst())};
    if (parser.positionalArguments().isEmpty()) return UsageError{QStringLiteral("no PAGE given")};
    return FindRequest{parser.positionalArguments(), parser.isSet(o.save)};
}

QString usage_text() {
    return QStringLiteral(
        "Usage: quadlift                 start the window\n"
        "       quadlift PAGE...         start the window with these pages open as a\n"
        "                                storyboard (a folder gives its pictures)\n"
        "       quadlift --find-panels [--save] PAGE...\n"
        "       quadlift --export-panels --out DIR [--mode MODE] [--base NAME]\n"
        "                [--start N | --continue] [--width W] [--review REVIEW_DIR]\n"
        "                [--ignore-saved] PAGE...\n"
        "\n"
        "--find-panels     print, as one JSON object, the panels found on each PAGE:\n"
        "                  four [x, y] corners each (top-left, top-right, bottom-right,\n"
        "                  bottom-left) in the file's own pixels, in reading order;\n"
        "                  null for a page that cannot be read\n"
        "  --save          also keep the panels found as the marks of each PAGE that\n"
        "                  has none yet (PAGE.quadlift.json), ready to check in the window\n"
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
        "-h, --help        show this text\n"
        "\n"
        "Exit status: 0 when all went well, 1 when a page could not be read, gave no\n"
        "panels or a file could not be written, 2 for a usage error.\n");
}

}  // namespace quadlift
