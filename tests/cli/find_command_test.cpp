// --find-panels: the JSON object, unreadable pages and the exit status.
#include <gtest/gtest.h>

#include <regex>

#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli/json_output.h"
#include "command_run.h"
#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

// The command's output as a JSON object; a test failure when it is none.
QJsonObject json_object(const std::string& out) {
    // Text that fails to parse leaves an empty document, whose object() is empty too, so the
    // caller gets an object without keys.
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error).object();
    // ADD_FAILURE records the failure and carries on; the fatal ASSERT macros return without a
    // value and so don't compile in a function that returns one.
    if (error.error != QJsonParseError::NoError) ADD_FAILURE() << "not JSON: " << out;
    return json;
}

// Runs one readable and one missing page together: the missing one makes the status 1 and its
// value null, yet the panels of the other are still printed.
TEST(FindCommand, MapsEachPageAsGivenToItsPanelsInTheFilesOwnPixels) {
    QTemporaryDir temp;
    // Page files are read at their own size: no working width applies.
    const StoryboardPage page = storyboard_page(2, 3, {1000, 1400});
    const QString path = write_page(page.image, temp.filePath(QStringLiteral("page one.png")));
    const QString missing = temp.filePath(QStringLiteral("missing.png"));

    const CommandResult result = run_quadlift({QStringLiteral("--find-panels"), path, missing});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quadlift: cannot read " + missing.toStdString() + ": no such file\n");
    const QJsonObject json = json_object(result.out);
    // QJsonObject hands out its keys sorted, so missing.png comes before "page one.png" although
    // it was given last. This says nothing about the order in the printed text.
    EXPECT_EQ(json.keys(), (QStringList{missing, path}));
    EXPECT_TRUE(json.value(missing).isNull());

    const QJsonArray panels = json.value(path).toArray();
    // Fatal on a wrong count, because the loop below uses the panel's index to look up
    // page.frames. Panels must come in the order the frames were drawn, row by row from the left.
    ASSERT_EQ(panels.size(), static_cast<qsizetype>(page.frames.size())) << result.out;
    for (qsizetype i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        const cv::Rect frame = page.frames[i];
        // br() lies one pixel past the frame, hence the - 1. The first frame starts at x = 90 and
        // is (1000 - 180 - 70) / 2 = 375 wide, so its right line is drawn at 464. Corners run
        // clockwise from the top left.
        const cv::Point2f expected[4] = {cv::Point2f(frame.x, frame.y), cv::Point2f(frame.br().x - 1, frame.y),
                                         cv::Point2f(frame.br().x - 1, frame.br().y - 1),
                                         cv::Point2f(frame.x, frame.br().y - 1)};
        const QJsonArray corners = panels[i].toArray();
        ASSERT_EQ(corners.size(), 4);
        for (int k = 0; k < 4; ++k) {
            // The 7 px line reaches 3 px to either side of its centre, so a tolerance of 2 px
            // accepts corners on the centre line but not on the outer or inner edge.
            EXPECT_NEAR(corners[k].toArray()[0].toDouble(), expected[k].x, 2.0) << "corner " << k;
            EXPECT_NEAR(corners[k].toArray()[1].toDouble(), expected[k].y, 2.0) << "corner " << k;
        }
    }
}

// Works on the raw text, since a JSON parser reads 12 and 12.0 as the same number.
TEST(FindCommand, EveryCoordinateHasOneDecimal) {
    QTemporaryDir temp;
    const QString path = write_page(storyboard_page(1, 2).image, temp.filePath(QStringLiteral("p.png")));
    const CommandResult result = run_quadlift({QStringLiteral("--find-panels"), path});
    EXPECT_EQ(result.status, 0) << result.err;
    // The comma or bracket must follow the single decimal directly, so neither 100 nor 100.24
    // matches.
    const std::regex corner(R"(\[(-?\d+\.\d), (-?\d+\.\d)\])");
    const auto count = std::distance(std::sregex_iterator(result.out.begin(), result.out.end(), corner),
                                     std::sregex_iterator());
    EXPECT_EQ(count, 8) << result.out;
    // One bracket opens the page's list, 2 open the panels and 8 the corners, 11 in all. With the
    // 8 matches above, this leaves no corner written in another form.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '['), 1 + 2 + 8) << result.out;
}

TEST(FindingsJson, WritesNamesAndNumbersAsJsonReadsThem) {
    // Each number tries one rounding case: -0.04 must give 0.0 without a minus sign, 3.96 carries
    // over to 4.0, 99.949 stays at 99.9, and 1e5 is written out as 100000.0 without an exponent.
    const Quad quad{cv::Point2f(12.0f, -0.04f), cv::Point2f(100.24f, 3.96f), cv::Point2f(99.949f, 50.0f),
                    cv::Point2f(1e5f, 7.04f)};
    // The three results a page can have: panels, a page read but without panels ([]), and a page
    // that could not be read (null).
    const std::vector<PageFindings> pages{
        {QStringLiteral("odd \"name\"\\\n\u00f1.jpg"), std::vector<Quad>{quad}},
        {QStringLiteral("empty.png"), std::vector<Quad>{}},
        {QStringLiteral("gone.png"), std::nullopt},
    };
    const std::string json = findings_json(pages);
    EXPECT_EQ(json,
              "{\n"
              "  \"odd \\\"name\\\"\\\\\\u000a\u00f1.jpg\": [\n"
              "    [[12.0, 0.0], [100.2, 4.0], [99.9, 50.0], [100000.0, 7.0]]\n"
              "  ],\n"
              "  \"empty.png\": [],\n"
              "  \"gone.png\": null\n"
              "}\n");
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(findings_json({}), "{}\n");
}

// Pins the whole output byte for byte, so a change in spacing or in the finder's decimals fails
// here even where the tests with tolerances still pass.
TEST(FindCommand, WithoutDetailsTheOutputStaysAsItWas) {
    QTemporaryDir temp;
    // The frames are (400 - 180 - 70) / 2 = 75 wide and 300 - 180 = 120 high, which puts the first
    // one's lines at x = 90 and 164 and y = 90 and 209. The figures below lie within 0.2 of that.
    const QString path = write_page(storyboard_page(2, 1, {400, 300}).image, temp.filePath(QStringLiteral("p.png")));
    const CommandResult result = run_quadlift({QStringLiteral("--find-panels"), path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\n"
                          "  \"" + path.toStdString() + "\": [\n"
                          "    [[89.8, 90.1], [163.8, 89.9], [164.2, 208.9], [90.2, 209.1]],\n"
                          "    [[234.9, 90.1], [308.9, 89.9], [309.1, 208.9], [234.9, 209.1]]\n"
                          "  ]\n"
                          "}\n");
}

TEST(FindCommand, DetailsGiveEachPageItsPanelsAsWithoutThemAndWhereTheFinderIsUnsure) {
    QTemporaryDir temp;
    const QString path = write_page(storyboard_page(2, 2).image, temp.filePath(QStringLiteral("page.png")));
    const QString missing = temp.filePath(QStringLiteral("missing.png"));

    // The run without --details is the reference for the panels compared below.
    const CommandResult plain = run_quadlift({QStringLiteral("--find-panels"), path});
    const CommandResult result = run_quadlift({QStringLiteral("--find-panels"), QStringLiteral("--details"), path, missing});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quadlift: cannot read " + missing.toStdString() + ": no such file\n");
    const QJsonObject json = json_object(result.out);
    EXPECT_EQ(json.keys(), (QStringList{missing, path}));
    EXPECT_TRUE(json.value(missing).isNull());
    const QJsonObject page = json.value(path).toObject();
    EXPECT_EQ(page.keys(), (QStringList{"may_miss", "panels", "unsure"}));
    const QJsonArray panels = QJsonDocument::fromJson(QByteArray::fromStdString(plain.out)).object().value(path).toArray();
    // Without this count, two empty lists would compare equal and the next check would prove
    // nothing.
    EXPECT_EQ(panels.size(), 4);
    EXPECT_EQ(page.value("panels").toArray(), panels);
    // Only the types are checked here, because the values depend on what the finder makes of the
    // page; DetailsListTheUnsureIndicesAndWhetherAPanelMayBeMissed covers the values.
    EXPECT_TRUE(page.value("unsure").isArray());
    EXPECT_TRUE(page.value("may_miss").isBool());
}

TEST(FindCommand, DetailsWithoutFindPanelsIsAUsageError) {
    QTemporaryDir temp;
    const QString page = temp.filePath(QStringLiteral("page.png"));
    // Once with no command at all, once with a command that doesn't take the option. The page is
    // never written, so the complaint must be about the usage and not about a file that can't be
    // read.
    const QStringList misuses[] = {
        {QStringLiteral("--details"), page},
        {QStringLiteral("--export-panels"), QStringLiteral("--out"), temp.filePath(QStringLiteral("out")),
         QStringLiteral("--details"), page},
    };
    for (const QStringList& arguments : misuses) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CommandResult result = run_quadlift(arguments);
        EXPECT_EQ(result.status, 2);
        // rfind with position 0 can only match at the very start, so this asks for a prefix; the
        // rest of the usage text is left open.
        EXPECT_EQ(result.err.rfind("quadlift: --details belongs to --find-panels\n\nUsage: ", 0), 0u) << result.err;
        EXPECT_TRUE(result.out.empty());
        // The refusal has to come before the export creates its folder.
        EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("out"))));
    }
}

TEST(FindingsJson, DetailsListTheUnsureIndicesAndWhetherAPanelMayBeMissed) {
    const Quad a{cv::Point2f(1.0f, 2.0f), cv::Point2f(30.0f, 2.0f), cv::Point2f(30.0f, 40.0f), cv::Point2f(1.0f, 40.0f)};
    const Quad b{cv::Point2f(50.0f, 2.0f), cv::Point2f(80.5f, 2.0f), cv::Point2f(80.5f, 40.0f), cv::Point2f(50.0f, 40.0f)};
    // The 0.9 and 0.2 do not appear in the expected text. The 1 is an index into the panels
    // counted from 0, so it means b. A default PanelFindings is a page with nothing found and
    // still prints as an object, unlike nullopt, which prints null.
    const std::vector<PageDetails> pages{
        {QStringLiteral("two.png"), PanelFindings{{a, b}, {0.9, 0.2}, {1}, true}},
        {QStringLiteral("none.png"), PanelFindings{}},
        {QStringLiteral("gone.png"), std::nullopt},
    };
    const std::string json = details_json(pages);
    EXPECT_EQ(json,
              "{\n"
              "  \"two.png\": {\n"
              "    \"panels\": [\n"
              "      [[1.0, 2.0], [30.0, 2.0], [30.0, 40.0], [1.0, 40.0]],\n"
              "      [[50.0, 2.0], [80.5, 2.0], [80.5, 40.0], [50.0, 40.0]]\n"
              "    ],\n"
              "    \"unsure\": [1],\n"
              "    \"may_miss\": true\n"
              "  },\n"
              "  \"none.png\": {\n"
              "    \"panels\": [],\n"
              "    \"unsure\": [],\n"
              "    \"may_miss\": false\n"
              "  },\n"
              "  \"gone.png\": null\n"
              "}\n");
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}

}  // namespace
}  // namespace quadlift::testing
