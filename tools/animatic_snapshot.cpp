// Renders the animatic window on a four-page storyboard, with a sound, to a
// PNG file for the README: animatic_snapshot OUT.png. Runs on the offscreen platform.
#include <cmath>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cli/storyboard_pages.h"
#include "pages/animatic_launcher.h"
#include "pages/storyboard_flow.h"
#include "support/ui_support.h"
#include "timing/animatic_rows.h"
#include "timing/animatic_window.h"
#include "timing/play_view.h"
#include "timing/playback.h"
#include "timing/remembered_sound.h"
#include "timing/time_bar.h"
#include "timing/timing_table.h"

using namespace quadlift;
using namespace quadlift::testing;

namespace {

// Twenty seconds of a tone that swells and fades like lines of dialogue, as a mono 16-bit WAV.
void write_dialogue(const QString& path) {
    constexpr int rate = 8000;
    QByteArray samples;
    for (int i = 0; i < 20 * rate; ++i) {
        const double t = double(i) / rate;
        // The first factor is zero for half of each period of about 4.8 seconds, which leaves
        // silence between the lines; the second ripples faster, between 0.4 and 1.
        const double line = std::max(0.0, std::sin(t * 1.3)) * (0.4 + 0.6 * std::abs(std::sin(t * 7.0)));
        // The factor 0.9 keeps the peak near 29490, inside the 16-bit range.
        const auto value = static_cast<qint16>(std::lround(0.9 * line * 32767 * std::sin(2 * M_PI * 220 * t)));
        samples.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    }
    QByteArray wav("RIFF");
    // WAV numbers are stored low byte first, whatever the order of the machine.
    const auto u32 = [&wav](quint32 v) {
        for (int b = 0; b < 4; ++b) wav.append(char((v >> (8 * b)) & 0xff));
    };
    const auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xff)).append(char(v >> 8)); };
    // The RIFF size counts what follows this field: 36 bytes of headers and the samples. Here
    // 160000 samples take 320000 bytes, so it is 320036.
    u32(quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    u32(16);
    // Format 1 is plain PCM; the 1 after it is the number of channels.
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, followed by the 2 bytes of one sample frame and its 16 bits. These must
    // agree with the rate and the single channel above.
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(samples.size()));
    wav.append(samples);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(wav);
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is picked when QApplication is constructed, so this has to come first. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString out = argc > 1 ? argv[1] : "animatic_window.png";
    AppUnderTest t;
    QStringList pages;
    const int grids[4][2] = {{2, 2}, {3, 2}, {2, 1}, {2, 2}};
    for (int i = 0; i < 4; ++i)
        pages << t.write(storyboard_page(grids[i][0], grids[i][1], {1800, 2546}).image,
                         QString("page%1.png").arg(i + 1, 2, 10, QChar('0')));
    // The file list and the width are queued before load_image, which asks for both.
    t.dialogs->file_lists.push_back(pages);
    answer_width_dialog({QStringLiteral("3600")});
    t.app->load_image();
    const Storyboard& model = t.app->storyboard().model();
    // Finding starts once the first page is shown.
    if (!QTest::qWaitFor([&] { return t.app->storyboard().page_ready(); }, 120000)) return 1;
    if (!QTest::qWaitFor([&] { return model.finding_page() < 0 && !model.finding(); }, 120000)) return 1;

    t.root->findChild<QPushButton*>(QStringLiteral("animatic_button"))->click();
    AnimaticWindow* window = t.app->storyboard().animatic().window();
    if (!window) return 1;
    const QAbstractItemModel& rows = *window->table()->model();
    // Pictures arrive in the rows over time, so this is polled until no row lacks one. A table
    // without rows counts as done.
    const auto all_made = [&] {
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.index(row, AnimaticRows::picture_column).data(Qt::DecorationRole).isNull()) return false;
        return true;
    };
    if (!QTest::qWaitFor(all_made, 120000)) return 1;

    // A few holds typed, a sound chosen, and play paused a little way in.
    window->table()->selectRow(1);
    // The first key opens hold_field on the selected row; the rest is typed into that field.
    QTest::keyClick(window->table(), Qt::Key_3);
    auto* field = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field"));
    QTest::keyClicks(field, QStringLiteral("+12"));
    QTest::keyClick(field, Qt::Key_Return);
    // A closed field waiting for deferred deletion is still a child of the table. Deleting it now
    // keeps findChild from returning it in place of the next field.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    field = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field"));
    QTest::keyClicks(field, QStringLiteral("1.5"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Return may have opened yet another field; Escape closes it so that no open editor is in the
    // picture.
    if ((field = window->table()->findChild<QLineEdit*>(QStringLiteral("hold_field"))))
        QTest::keyClick(field, Qt::Key_Escape);
    const QString sound = t.path("dialogue.wav");
    write_dialogue(sound);
    // Queued before choose_sound, which asks for a file. The waveform is filled in later, hence
    // the wait.
    t.dialogs->files.push_back(sound);
    window->choose_sound();
    if (!QTest::qWaitFor([&] { return !window->play_view()->bar()->waveform().empty(); }, 60000)) return 1;
    window->playback().go_to_panel(2);
    // Twenty frames on from the start of the panel, so the picture shows play under way.
    window->playback().seek(window->playback().frame() + 20);
    if (!QTest::qWaitFor([&] { return !window->play_view()->picture().isNull(); }, 60000)) return 1;
    window->set_status(QString());
    // Lets pending layout and painting finish before the window is grabbed.
    QApplication::processEvents();
    remember_sound(model.page(0).path, {});
    return window->grab().save(out) ? 0 : 1;
}
