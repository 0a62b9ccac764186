// The preview movie of a long animatic: 240 panels of sketch-like drawings
// at 24 fps in 1920 x 1080, written once with every hold 2 s and once with
// every hold 4 s. The movie's cost should follow the panels, not the running
// time: the second run may take at most 30 % longer than the first.
//
//   movie_bench [panels]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "animatic/movie.h"
#include "process_time.h"

namespace {

using quadlift::Animatic;
using quadlift::AnimaticClip;

// Panel files as they come out of Quadlift: a full-size one most often, some smaller.
const cv::Size panel_sizes[] = {{1920, 1080}, {1920, 1080}, {1600, 900}, {1280, 960}, {900, 1200}, {1920, 800}};

// Paper, a frame of grey tone and pencil strokes: what x264 and the JPEG
// decoder meet in real panels, unlike a flat colour.
cv::Mat sketch(cv::Size size, int seed) {
    cv::Mat panel(size, CV_8UC3, cv::Scalar(244, 246, 248));
    cv::RNG rng(seed);
    cv::rectangle(panel, {size.width / 8, size.height / 2, size.width / 3, size.height / 3}, cv::Scalar::all(200),
                  cv::FILLED);
    for (int s = 0; s < 60; ++s) {
        const cv::Point a(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Point b(rng.uniform(0, size.width), rng.uniform(0, size.height));
        cv::line(panel, a, b, cv::Scalar::all(rng.uniform(40, 150)), rng.uniform(1, 5), cv::LINE_AA);
    }
    for (int c = 0; c < 8; ++c)
        cv::circle(panel, {rng.uniform(0, size.width), rng.uniform(0, size.height)}, rng.uniform(20, 200),
                   cv::Scalar::all(rng.uniform(30, 120)), 3, cv::LINE_AA);
    return panel;
}

Animatic write_panels(const QString& folder, int count) {
    Animatic animatic;
    animatic.title = QStringLiteral("bench");
    for (int i = 0; i < count; ++i) {
        const cv::Size size = panel_sizes[i % std::size(panel_sizes)];
        AnimaticClip clip;
        clip.name = QStringLiteral("panel_%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        clip.file = QDir(folder).filePath(clip.name + QStringLiteral(".jpg"));
        clip.size = size;
        cv::imwrite(clip.file.toStdString(), sketch(size, i), {cv::IMWRITE_JPEG_QUALITY, 90});
        animatic.clips.push_back(clip);
    }
    return animatic;
}

struct Run {
    double seconds = 0, cpu_seconds = 0;
    double megabytes = 0;
};

Run write_with_holds(Animatic animatic, std::int64_t hold, const QString& movie) {
    for (AnimaticClip& clip : animatic.clips) clip.hold = hold;
    const double cpu_before = quadlift::bench::process_cpu_ms();
    const auto started = std::chrono::steady_clock::now();
    if (const auto failure = quadlift::write_movie(animatic, {}, movie)) {
        std::fprintf(stderr, "the movie was not written: %s\n", qPrintable(*failure));
        std::exit(1);
    }
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.cpu_seconds = (quadlift::bench::process_cpu_ms() - cpu_before) / 1000.0;
    run.megabytes = QFileInfo(movie).size() / 1e6;
    return run;
}

double peak_memory_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int panels = argc > 1 ? std::atoi(argv[1]) : 240;
    QTemporaryDir folder;
    const Animatic animatic = write_panels(folder.path(), panels);
    const QString movie = QDir(folder.path()).filePath(QStringLiteral("bench.mp4"));

    // Thread pools started and the panel files read once, before the times that count.
    Animatic warm_up = animatic;
    warm_up.clips.resize(std::min<std::size_t>(warm_up.clips.size(), 12));
    write_with_holds(warm_up, 48, movie);

    const Run two = write_with_holds(animatic, 48, movie);
    const Run four = write_with_holds(animatic, 96, movie);
    std::printf("%d panels, 1920x1080, 24 fps\n", panels);
    std::printf("holds of 2 s (%d frames): %6.2f s (cpu %6.2f s), %6.1f MB\n", panels * 48, two.seconds,
                two.cpu_seconds, two.megabytes);
    std::printf("holds of 4 s (%d frames): %6.2f s (cpu %6.2f s), %6.1f MB\n", panels * 96, four.seconds,
                four.cpu_seconds, four.megabytes);
    std::printf("4 s / 2 s: %.2f (at most 1.30)\n", four.seconds / two.seconds);
    std::printf("peak memory: %.0f MB\n", peak_memory_mb());
    return two.seconds <= 30.0 && four.seconds <= 1.3 * two.seconds ? 0 : 2;
}
