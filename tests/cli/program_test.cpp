// The real program, started as a user starts it, with no display at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

struct ProgramRun {
    int status;
    QByteArray out, err;
};

ProgramRun run_program(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUADLIFT_PROGRAM), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

TEST(Program, ExportsPanelsWithoutADisplay) {
    QTemporaryDir temp;
    const QString page = write_page(storyboard_page(2, 1).image, temp.filePath(QStringLiteral("page01.png")));
    const QString out_dir = temp.filePath(QStringLiteral("out"));

    const ProgramRun run = run_program({QStringLiteral("--export-panels"), QStringLiteral("--out"), out_dir,
                                 QStringLiteral("--width"), QStringLiteral("900"), page});

    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QByteArray());  // not a terminal: no progress line
    EXPECT_EQ(run.out, (page + QStringLiteral(": 2 panels (found) -> panel_001.jpg .. panel_002.jpg\n"
                                              "2 panels from 1 page written to ") +
                        out_dir + QStringLiteral("\n"))
                           .toUtf8());
    EXPECT_EQ(QDir(out_dir).entryList(QDir::Files).size(), 2);
}

TEST(Program, UnknownOptionPrintsTheUsageAndExitsTwo) {
    const ProgramRun run = run_program({QStringLiteral("--frobnicate")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("Unknown option 'frobnicate'")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Usage: quadlift"));
}

}  // namespace
}  // namespace quadlift::testing
