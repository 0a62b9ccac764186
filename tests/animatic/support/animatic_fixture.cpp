/*
 * Builds the input of the animatic tests: JPEG panels on disk together with the Animatic that
 * describes them, and a wrapper that runs a command-line program and collects its output. Each
 * picture is drawn as a numbered flat colour, encoded and written, and a clip pointing at that
 * file is then added with its hold, size and page.
 */
#include "animatic/support/animatic_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace quadlift::testing {

cv::Scalar panel_colour(int index) {
    static const cv::Scalar colours[] = {{40, 40, 200}, {40, 200, 40}, {200, 40, 40}, {40, 200, 200}, {200, 40, 200},
                                         {200, 200, 40}};
    // Six colours repeat, so index 6 gets the colour of index 0 again. OpenCV takes the channels
    // as blue, green, red.
    return colours[index % 6];
}

cv::Mat numbered_panel(cv::Size size, int number, cv::Scalar colour) {
    cv::Mat panel(size, CV_8UC3, colour);
    // Text scale and stroke follow the height: 180 pixels give scale 3 and stroke 6. Below 30
    // pixels the stroke would truncate to 0, so it is held at 1.
    const double scale = size.height / 60.0;
    cv::putText(panel, std::to_string(number), {size.width / 3, size.height * 2 / 3}, cv::FONT_HERSHEY_SIMPLEX, scale,
                {255, 255, 255}, std::max(1, int(scale * 2)));
    return panel;
}

Animatic panel_files(const QString& folder, const std::vector<cv::Size>& sizes, const std::vector<std::int64_t>& holds,
                     FrameRate rate) {
    QDir().mkpath(folder);
    Animatic animatic;
    animatic.title = QStringLiteral("panel_animatic");
    animatic.rate = rate;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QString name = QStringLiteral("panel_%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".jpg"));
        const cv::Mat image = numbered_panel(sizes[i], int(i + 1), panel_colour(int(i)));
        std::vector<uchar> bytes;
        cv::imencode(".jpg", image, bytes);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        AnimaticClip clip;
        clip.file = path;
        clip.name = name;
        // Fewer holds than sizes are used in turn; the list must not be empty, as its size is the
        // divisor.
        clip.hold = holds[i % holds.size()];
        clip.size = sizes[i];
        // Page numbers count from 0 but page names from 1: the fifth panel (i = 4) is on page 2,
        // "page03.jpg".
        clip.page_number = int(i / 2);
        clip.page = QStringLiteral("page%1.jpg").arg(clip.page_number + 1, 2, 10, QLatin1Char('0'));
        animatic.clips.push_back(clip);
    }
    return animatic;
}

ProgramRun run_program(const QString& program, const QStringList& arguments, int timeout_ms) {
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000)) {
        run.err = program + QStringLiteral(" did not start");
        return run;
    }
    process.waitForFinished(timeout_ms);
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

}  // namespace quadlift::testing
