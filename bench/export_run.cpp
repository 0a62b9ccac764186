// The command line's export of a storyboard whose marks are saved, as whole
// processes: ten 3000 x 4243 scanned pages of twelve panels at width 7000,
// `quadlift --export-panels` against a plain Python + OpenCV loop of the same
// steps (bench/export_peer.py), run in turn, every file of both compared byte
// for byte.
//   export_run [PAGES [RUNS]]   times both, prints seconds a page and the ratio
//   export_run --make DIR [PAGES]   only writes the pages and their marks
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include "scan_pages.h"
#include "storyboard/sidecar_file.h"

extern char** environ;

using namespace quadlift;
using namespace quadlift::bench;

namespace {

// Each frame's corners moved a few pixels, as a hand marks them.
std::vector<FileCorners> marked_frames(int seed) {
    // Seeded by the page number, so a page gets the same marks each time it is made.
    cv::RNG rng(seed + 1000);
    std::vector<FileCorners> panels;
    for (const cv::Rect& frame : scan_frames()) {
        // The upper bound of uniform is exclusive for integers, so each coordinate moves by -6 to
        // 6 whole pixels.
        const auto near = [&](double x, double y) { return cv::Point2d(x + rng.uniform(-6, 7), y + rng.uniform(-6, 7)); };
        // The last column and row inside the frame: x 100 with width 50 gives right = 149.
        const double right = frame.x + frame.width - 1, bottom = frame.y + frame.height - 1;
        panels.push_back({near(frame.x, frame.y), near(right, frame.y), near(right, bottom), near(frame.x, bottom)});
    }
    return panels;
}

// Writes count pages into folder, each with its marks, and returns their paths in page order. If
// marks can't be written the whole program exits, so a caller never gets a partly marked set.
QStringList make_pages(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList pages;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("page%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
        cv::imwrite(path.toStdString(), storyboard_scan(i), {cv::IMWRITE_JPEG_QUALITY, 90});
        SavedMarks marks;
        marks.file_name = QFileInfo(path).fileName();
        // Identified from the path just written, so the JPEG must be on disk before this step.
        marks.identity = *identify_page(path);
        marks.page_size = scan_size;
        marks.working_width = 7000;
        marks.checked = true;
        marks.panels = marked_frames(i);
        if (const auto failure = write_marks(path, marks).failure) {
            std::fprintf(stderr, "cannot write the marks of %s: %s\n", qPrintable(path), qPrintable(*failure));
            std::exit(1);
        }
        pages << path;
    }
    return pages;
}

// What one child process cost. A status other than 0 means the figures must not be used, and main
// stops on it.
struct Run {
    double seconds = 0;
    long peak_mb = 0;
    int status = 0;
};

// One whole process, its output thrown away: wall time and its peak memory.
Run run(const std::vector<std::string>& command) {
    // These pointers borrow the strings in command, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are standard output and standard error; the redirection applies in the
    // child only.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    Run result;
    // posix_spawnp returns an error number directly. 127 is also the exit status a child gives
    // when the program can't be started after the spawn itself succeeded.
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        result.status = 127;
        return result;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would give the largest
    // peak among all children so far and mix the two programs.
    wait4(child, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peak_mb = usage.ru_maxrss / 1024;
    // A child ended by a signal has no exit status; 128 stands in for it, so that it still counts
    // as a failure.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// For the peer, program is the script handed to Python; otherwise it is the executable itself.
// Both then take the same --out folder and page list, so they do the same job.
std::vector<std::string> export_command(const char* program, const QString& out, const QStringList& pages,
                                        bool peer) {
    std::vector<std::string> command;
    if (peer) command = {"/usr/bin/python3", program};
    else command = {program, "--export-panels"};
    command.insert(command.end(), {"--out", out.toStdString()});
    for (const QString& page : pages) command.push_back(page.toStdString());
    return command;
}

// The files that differ between the two folders, or are in one only.
int differing_files(const QString& ours, const QString& theirs) {
    const QStringList names = QDir(ours).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // Starting from the difference in counts catches extra files in theirs, which the loop over
    // our names would not visit. A result of 0 therefore means the same names with the same bytes.
    int differing = std::abs(static_cast<int>(names.size() - QDir(theirs).entryList({QStringLiteral("*.jpg")}, QDir::Files).size()));
    for (const QString& name : names) {
        QFile a(QDir(ours).filePath(name)), b(QDir(theirs).filePath(name));
        // A name that is missing from the other folder fails to open and counts as differing.
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) ++differing;
    }
    return differing;
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty; with an even
// count the upper middle value is taken, so 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--make") {
        const int count = argc > 3 ? std::atoi(argv[3]) : 10;
        make_pages(QString::fromLocal8Bit(argv[2]), count);
        std::printf("%d pages with their marks written to %s\n", count, argv[2]);
        return 0;
    }
    // atoi gives 0 for text that isn't a number, and max raises that to 1, which keeps the
    // division by page_count and the medians valid.
    const int page_count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir work;
    const QStringList pages = make_pages(QDir(work.path()).filePath(QStringLiteral("pages")), page_count);
    const QString ours = QDir(work.path()).filePath(QStringLiteral("quadlift"));
    const QString theirs = QDir(work.path()).filePath(QStringLiteral("peer"));

    std::vector<double> our_times, their_times, ratios;
    long our_peak = 0, their_peak = 0;
    for (int i = 0; i < runs; ++i) {
        // Both folders are cleared before each round, so files left from an earlier round can't
        // hide one that was not written this time.
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
        // The loop's folder is made ahead of its run, while quadlift is started with its own
        // folder absent.
        QDir().mkpath(theirs);
        const Run a = run(export_command(QUADLIFT_PROGRAM, ours, pages, false));
        const Run b = run(export_command(EXPORT_PEER, theirs, pages, true));
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "a run failed: quadlift %d, peer %d\n", a.status, b.status);
            return 1;
        }
        our_times.push_back(a.seconds / page_count);
        their_times.push_back(b.seconds / page_count);
        // Taken within one round, where both ran close together, so slow drift in the machine's
        // load largely cancels. 30 s for the loop against 10 s for quadlift gives 3, and above 1
        // quadlift is the faster.
        ratios.push_back(b.seconds / a.seconds);
        our_peak = std::max(our_peak, a.peak_mb);
        their_peak = std::max(their_peak, b.peak_mb);
    }
    // Compares the last round only, as the earlier output has been removed.
    const int differing = differing_files(ours, theirs);
    const int files = static_cast<int>(QDir(ours).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
    std::printf("%d pages of 3000 x 4243 with saved marks, width 7000, %d files; %d runs each, in turn\n", page_count,
                files, runs);
    std::printf("quadlift --export-panels   %.3f s a page (median)   peak %ld MB\n", median(our_times), our_peak);
    std::printf("Python + OpenCV loop       %.3f s a page (median)   peak %ld MB\n", median(their_times), their_peak);
    std::printf("loop / quadlift            %.2fx (median of the runs' ratios)\n", median(ratios));
    std::printf("files that differ from the loop's: %d\n", differing);
    // Any differing file makes the exit status 1, so a script can use the run as a check of equal
    // output as well as a timing.
    return differing == 0 ? 0 : 1;
}
