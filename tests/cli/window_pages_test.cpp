/*
 * Checks how the arguments decide between opening the window and running a command:
 * pages_for_window returns the pages unchanged when there are only pages, and no value otherwise.
 */
#include <gtest/gtest.h>

#include "cli/options.h"

namespace quadlift::testing {
namespace {

TEST(WindowPages, PagesAloneOpenTheWindowAndAnyOptionMakesACommand) {
    const QStringList pages{QStringLiteral("page01.jpg"), QStringLiteral("scans/page 02.png"),
                            QStringLiteral("board")};
    EXPECT_EQ(pages_for_window(pages), pages);
    // No arguments at all also give no value, and an option counts wherever it stands, even after
    // a page or when it is unknown.
    const QStringList commands[] = {
        {},
        {QStringLiteral("--find-panels"), QStringLiteral("page01.jpg")},
        {QStringLiteral("page01.jpg"), QStringLiteral("--export-panels"), QStringLiteral("--out"), QStringLiteral("o")},
        {QStringLiteral("--help")},
        {QStringLiteral("-h")},
        {QStringLiteral("page01.jpg"), QStringLiteral("--frobnicate")},
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(pages_for_window(arguments));
    }
    EXPECT_TRUE(usage_text().contains(QStringLiteral("quadlift PAGE...")));
}

}  // namespace
}  // namespace quadlift::testing
