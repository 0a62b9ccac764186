// The command line on a whole storyboard: ten scanned pages of twelve panels,
// decoded, rescaled to 7000 px, found, straightened and written.
#include <benchmark/benchmark.h>

#include <sstream>

#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "cli/command_line.h"
#include "scan_pages.h"

namespace quadlift::bench {
namespace {

constexpr int page_count = 10;

// Names are zero-padded to two digits, page01.jpg to page10.jpg, so name order is page order. The
// caller must keep dir alive while the paths are in use, since QTemporaryDir deletes its folder
// when destroyed.
QStringList write_scans(const QTemporaryDir& dir) {
    QStringList pages;
    for (int i = 0; i < page_count; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("page%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        cv::imwrite(path.toStdString(), storyboard_scan(i), {cv::IMWRITE_JPEG_QUALITY, 90});
        pages << path;
    }
    return pages;
}

// The peak covers the whole life of the process, so it includes drawing the scans and whatever ran
// before. Linux gives ru_maxrss in kilobytes, hence the division by 1024.
double peak_memory_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_ExportTenPages(benchmark::State& state) {
    QTemporaryDir scans;
    const QStringList pages = write_scans(scans);
    QTemporaryDir out;
    // Options come first and the page paths last, all built before the loop so that only
    // run_command is timed.
    const QStringList arguments = QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), out.path(),
                                              QStringLiteral("--mode"), QStringLiteral("1080 tall")} +
                                  pages;
    int status = 0;
    std::ostringstream lines, problems;
    for (auto _ : state) status = run_command(arguments, lines, problems);
    if (status != 0) state.SkipWithError(("the export failed: " + problems.str()).c_str());
    // The rate is pages times iterations over real time, and kInvert turns it into seconds a page:
    // two iterations taking 30 s in all give 30 / (10 * 2) = 1.5.
    state.counters["s_per_page"] =
        benchmark::Counter(page_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Counted after the loop, in the one output folder that both iterations share.
    state.counters["files"] = static_cast<double>(QDir(out.path()).entryList(QDir::Files).size());
    state.counters["peak_MB"] = peak_memory_mb();
}
BENCHMARK(BM_ExportTenPages)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// --find-panels on one page, decoding included, as a user waits for it.
void BM_FindOnePage(benchmark::State& state) {
    // The page is written once, outside the timing; each iteration then starts from the file on
    // disk.
    QTemporaryDir scans;
    const QString page = QDir(scans.path()).filePath(QStringLiteral("page.jpg"));
    cv::imwrite(page.toStdString(), storyboard_scan(1), {cv::IMWRITE_JPEG_QUALITY, 90});
    const QStringList arguments{QStringLiteral("--find-panels"), page};
    for (auto _ : state) {
        // Fresh streams for each iteration keep earlier output from piling up in memory.
        std::ostringstream json, problems;
        benchmark::DoNotOptimize(run_command(arguments, json, problems));
    }
}
BENCHMARK(BM_FindOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quadlift::bench

BENCHMARK_MAIN();
