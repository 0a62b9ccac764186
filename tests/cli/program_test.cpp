// The real program, started as a user starts it, with no display at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <opencv2/imgcodecs.hpp>

#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

struct ProgramRun {
    // The exit code, or -1 when the process crashed.
    int status;
    QByteArray out, err;
};

ProgramRun run_program(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With QT_QPA_PLATFORM removed as well, a platform set in the tester's environment can't hide
    // that the program needs a display.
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

    // The out folder does not exist yet; the export has to create it.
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

// Ctrl+C or a stop from the system during an export: the process stops at
// the next page, every file in the folder is whole and numbered, nothing
// temporary is left beside them, and it says so with the signal's status.
TEST(Program, AStopAskedForDuringAnExportLeavesOnlyWholeFiles) {
    QTemporaryDir temp;
    // One page of 3 x 3 panels given 40 times makes 360 panels, enough work that the stop arrives
    // long before the end.
    QStringList arguments{QStringLiteral("--export-panels"), QStringLiteral("--out"), temp.filePath(QStringLiteral("out")),
                          QStringLiteral("--width"), QStringLiteral("2400")};
    const QString page = write_page(storyboard_page(3, 3, {1800, 2400}).image, temp.filePath(QStringLiteral("page.png")));
    for (int i = 0; i < 40; ++i) arguments << page;
    // Started directly and not through run_program, which returns only after the process has ended
    // and so leaves no moment to stop it.
    QProcess process;
    process.start(QStringLiteral(QUADLIFT_PROGRAM), arguments);
    // Waits for the first output, so that the stop falls into the middle of the export and not
    // into the start of the program.
    ASSERT_TRUE(process.waitForReadyRead(60000)) << "the first page was never written";
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    // terminate() sends SIGTERM. A process killed by it would count as crashed; a normal exit with
    // 128 + 15 = 143 shows that the program caught the signal and ended by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(process.readAllStandardError().contains("stopped when asked;")) ;

    const QDir out(temp.filePath(QStringLiteral("out")));
    // Hidden files are listed too, or a temporary file with a leading dot would go unnoticed.
    // Sorting by name lets the loop compare each file with its number.
    const QStringList files = out.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_LT(files.size(), 40 * 9) << "stopped before the end";
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        // Numbers start at 1 and are padded to three digits, so index 0 is panel_001.jpg; a gap
        // would shift every later name and fail.
        EXPECT_EQ(files[i], QStringLiteral("panel_%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
        EXPECT_FALSE(cv::imread(out.filePath(files[i]).toStdString()).empty());
    }
    // Each page gives 9 files: 18 would be two whole pages, 20 a third one cut short.
    EXPECT_EQ(files.size() % 9, 0) << "whole pages";
}

// The message names the option without its dashes, and nothing goes to standard output, where a
// script would read results.
TEST(Program, UnknownOptionPrintsTheUsageAndExitsTwo) {
    const ProgramRun run = run_program({QStringLiteral("--frobnicate")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("Unknown option 'frobnicate'")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Usage: quadlift"));
}

}  // namespace
}  // namespace quadlift::testing
