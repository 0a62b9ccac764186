// The three timelines of a thousand panels, written as the command line
// writes them after the panels: one whole process, timed from outside
// (/usr/bin/time -v) and from inside. Target: 50 ms for the whole process.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QDir>

#include "animatic/timeline_files.h"

using namespace quadlift;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    QTemporaryDir folder;
    Animatic animatic;
    animatic.title = QStringLiteral("panel_animatic");
    for (int i = 0; i < 1000; ++i) {
        AnimaticClip clip;
        clip.file = folder.filePath(QStringLiteral("panel_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
        clip.name = QStringLiteral("panel_%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        clip.hold = 24 + i % 48;
        clip.size = {1920, 1080};
        clip.page_number = i / 12;
        clip.page = QStringLiteral("page%1.jpg").arg(clip.page_number + 1);
        animatic.clips.push_back(clip);
    }
    const std::vector<AnimaticKind> kinds{AnimaticKind::xml, AnimaticKind::otio, AnimaticKind::mlt};
    std::vector<QString> paths;
    for (AnimaticKind kind : kinds)
        paths.push_back(QDir(folder.path()).filePath(animatic_file_name(QStringLiteral("panel_animatic"), kind)));
    const auto failures = write_timelines(animatic, kinds, paths);
    const auto written = std::count(failures.begin(), failures.end(), std::nullopt);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("timelines of 1000 panels: %.1f ms in the process (%lld files written, target 50 ms for the whole process)\n",
                ms, static_cast<long long>(written));
    return written == 3 ? 0 : 1;
}
