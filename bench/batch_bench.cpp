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

namespace quadlift::bench {
namespace {

constexpr int page_count = 10;
const cv::Size scan_size{3000, 4243};

// A scanned sheet: paper with a little noise, a 3 x 4 grid of frames 6 px
// thick, and pencil-grey sketch strokes inside each frame.
cv::Mat storyboard_scan(int seed) {
    cv::Mat page(scan_size, CV_8UC3, cv::Scalar(246, 248, 250));
    cv::RNG rng(seed);
    const int margin = 180, gutter = 90, columns = 3, rows = 4;
    const int w = (scan_size.width - 2 * margin - (columns - 1) * gutter) / columns;
    const int h = (scan_size.height - 2 * margin - 300 - (rows - 1) * gutter) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const cv::Rect frame(margin + c * (w + gutter), margin + 300 + r * (h + gutter), w, h);
            for (int s = 0; s < 12; ++s) {
                const cv::Point a(frame.x + rng.uniform(40, w - 40), frame.y + rng.uniform(40, h - 40));
                const cv::Point b(frame.x + rng.uniform(40, w - 40), frame.y + rng.uniform(40, h - 40));
                cv::line(page, a, b, cv::Scalar::all(rng.uniform(80, 160)), rng.uniform(2, 5), cv::LINE_AA);
            }
            cv::rectangle(page, frame, cv::Scalar(20, 20, 20), 6);
        }
    cv::Mat noise(scan_size, CV_16SC3), noisy;
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(4));
    page.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(page, CV_8UC3);
    return page;
}

QStringList write_scans(const QTemporaryDir& dir) {
    QStringList pages;
    for (int i = 0; i < page_count; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("page%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        cv::imwrite(path.toStdString(), storyboard_scan(i), {cv::IMWRITE_JPEG_QUALITY, 90});
        pages << path;
    }
    return pages;
}

double peak_memory_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_ExportTenPages(benchmark::State& state) {
    QTemporaryDir scans;
    const QStringList pages = write_scans(scans);
    QTemporaryDir out;
    const QStringList arguments = QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), out.path(),
                                              QStringLiteral("--mode"), QStringLiteral("1080 tall")} +
                                  pages;
    int status = 0;
    std::ostringstream lines, problems;
    for (auto _ : state) status = run_command(arguments, lines, problems);
    if (status != 0) state.SkipWithError(("the export failed: " + problems.str()).c_str());
    state.counters["s_per_page"] =
        benchmark::Counter(page_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["files"] = static_cast<double>(QDir(out.path()).entryList(QDir::Files).size());
    state.counters["peak_MB"] = peak_memory_mb();
}
BENCHMARK(BM_ExportTenPages)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// --find-panels on one page, decoding included, as a user waits for it.
void BM_FindOnePage(benchmark::State& state) {
    QTemporaryDir scans;
    const QString page = QDir(scans.path()).filePath(QStringLiteral("page.jpg"));
    cv::imwrite(page.toStdString(), storyboard_scan(1), {cv::IMWRITE_JPEG_QUALITY, 90});
    const QStringList arguments{QStringLiteral("--find-panels"), page};
    for (auto _ : state) {
        std::ostringstream json, problems;
        benchmark::DoNotOptimize(run_command(arguments, json, problems));
    }
}
BENCHMARK(BM_FindOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quadlift::bench

BENCHMARK_MAIN();
