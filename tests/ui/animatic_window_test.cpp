// The animatic window on a storyboard of generated pages, played on a test clock.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "animatic/animatic_files.h"
#include "animatic/hold_notation.h"
#include "cli/storyboard_pages.h"
#include "pages/animatic_launcher.h"
#include "pages/animatic_panels.h"
#include "pages/storyboard_flow.h"
#include "storyboard/sidecar.h"
#include "storyboard/sidecar_file.h"
#include "support/ui_support.h"
#include "timing/animatic_rows.h"
#include "timing/animatic_window.h"
#include "timing/play_clock.h"
#include "timing/play_view.h"
#include "timing/playback.h"
#include "timing/remembered_sound.h"
#include "timing/sound_player.h"
#include "timing/time_bar.h"
#include "timing/timing_table.h"

namespace quadlift::testing {
namespace {

// An upper limit for work done in the background, not a delay: the waits end as soon as their
// condition holds.
constexpr int patience_ms = 120000;

// Time moves only when the test says.
class TestClock final : public PlayClock {
public:
    // Elapsed time counts from the latest start, so starting again begins at zero.
    void start() override {
        started_ = now_;
        running_ = true;
    }
    // Only the ticks stop. The elapsed time still grows when the test advances the clock.
    void stop() override { running_ = false; }
    std::int64_t elapsed_microseconds() const override { return now_ - started_; }
    // Gives a single tick however long the jump, so playback has to work out its place from the
    // elapsed time and cannot count ticks.
    void advance_ms(std::int64_t ms) {
        now_ += ms * 1000;
        if (running_ && on_tick) on_tick();
    }

private:
    // Starts at one second rather than zero, so that absolute time and elapsed time are never
    // mistaken for each other.
    std::int64_t now_ = 1'000'000, started_ = 0;
    bool running_ = false;
};

// Two pages: 2 panels side by side, then 2 x 2; six rows in all, page 1 shown.
struct AnimaticWindowTest : ::testing::Test {
    // Loads both pages through the dialogs, waits for the panel search and opens the animatic
    // window by its button. The dialog answers must be queued before load_image, which asks for
    // them while it runs.
    void SetUp() override {
        pages << write_page(storyboard_page(2, 1).image, t.path("page01.png"))
              << write_page(storyboard_page(2, 2).image, t.path("page02.png"));
        StdoutCapture quiet;
        t.dialogs->file_lists.push_back(pages);
        answer_width_dialog({QStringLiteral("900")});
        t.app->load_image();
        // The rows depend on the panels found, so nothing below may run before the search has
        // finished on both pages.
        ASSERT_TRUE(QTest::qWaitFor([this] { return all_found(); }, patience_ms));
        ASSERT_EQ(story().panel_total(), 6);
        auto owned = std::make_unique<TestClock>();
        // The plain pointer is taken before ownership moves away; it is valid only as long as the
        // new owner keeps the clock.
        clock = owned.get();
        // Must come before the click on the button, which creates the window that takes this
        // clock.
        story().animatic().use_clock_for_next_window(std::move(owned));
        auto* button = t.root->findChild<QPushButton*>("animatic_button");
        ASSERT_TRUE(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        window = story().animatic().window();
        ASSERT_TRUE(window && window->isVisible());
        // Its shortcuts work while it is the active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Lets waiting events and deletions run while the application still exists; the fixture's
    // members are destroyed only after this.
    void TearDown() override { QTest::qWait(0); }

    bool all_found() const {
        const Storyboard& model = story().model();
        for (int i = 0; i < model.size(); ++i)
            if (model.page(i).search == Search::pending) return false;
        return model.finding_page() < 0;
    }
    StoryboardFlow& story() const { return t.app->storyboard(); }
    // The cast is unchecked and relies on the table using AnimaticRows directly. With a proxy
    // model in between, it would be undefined behaviour.
    AnimaticRows* rows() const { return static_cast<AnimaticRows*>(window->table()->model()); }
    QString cell(int row, int column) const { return rows()->index(row, column).data().toString(); }
    QString hold(int row) const { return cell(row, AnimaticRows::hold_column); }
    // The field open now: one closed by Return is gone once its deletion is let through.
    QLineEdit* hold_field() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->table()->findChild<QLineEdit*>("hold_field");
    }
    // Types into the list as a user does: the first key opens the current row's hold field.
    void type_hold(const QString& text) {
        // For "3+12" the table gets the 3 and the field it opens gets "+12". The text must not be
        // empty.
        QTest::keyClick(window->table(), text.at(0).toLatin1());
        ASSERT_TRUE(hold_field());
        QTest::keyClicks(hold_field(), text.mid(1));
        // An accepted hold moves on and opens the next row's field, so tests press Escape before
        // sending keys meant for the table. A refused one leaves the same field open.
        QTest::keyClick(hold_field(), Qt::Key_Return);
    }
    void select_rows(int first, int last) {
        window->table()->selectRow(first);
        // A Shift click extends the selection from the row selected above. The position is in
        // viewport coordinates, so the last row has to be in sight.
        QTest::mouseClick(window->table()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          window->table()->visualRect(rows()->index(last, AnimaticRows::page_column)).center());
    }
    // Reads the marks from disk rather than from the model, so it shows what was really saved.
    // Empty when the file cannot be opened.
    std::optional<SavedMarks> saved_marks(int page) const {
        QFile file(marks_file(pages[page]));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return parse_marks(file.readAll()).marks;
    }

    AppUnderTest t;
    QStringList pages;
    TestClock* clock = nullptr;
    AnimaticWindow* window = nullptr;
};

TEST_F(AnimaticWindowTest, ListsEveryPanelInExportOrderWithItsHoldNameAndPicture) {
    EXPECT_EQ(window->windowTitle(), "Animatic");
    ASSERT_EQ(rows()->rowCount(), 6);
    const char* page_of[] = {"page01.png", "page01.png", "page02.png", "page02.png", "page02.png", "page02.png"};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, AnimaticRows::number_column), QString::number(row + 1));
        EXPECT_EQ(cell(row, AnimaticRows::page_column), page_of[row]);
        // Holds read as seconds+frames, so 2+00 is 48 frames at 24 fps.
        EXPECT_EQ(hold(row), "2+00");
        EXPECT_EQ(cell(row, AnimaticRows::name_column), QString("panel_%1").arg(row + 1, 3, 10, QChar('0')));
    }
    EXPECT_EQ(rows()->index(3, AnimaticRows::hold_column).data(Qt::AccessibleTextRole).toString(),
              "Panel 4, page02.png, hold 2 seconds, panel_004");
    EXPECT_EQ(window->running_label()->text(), "Running time 0:12+00 at 24 fps, 6 panels");
    // Thumbnails come from the background, small and upright like the panels.
    QTRY_VERIFY_WITH_TIMEOUT(!rows()->index(4, 0).data(Qt::DecorationRole).isNull(), patience_ms);
    const QImage picture = rows()->index(4, 0).data(Qt::DecorationRole).value<QImage>();
    EXPECT_LE(picture.width(), 96);
    EXPECT_LE(picture.height(), 64);
    EXPECT_GT(picture.height(), picture.width()) << "upright, as the panel";
}

TEST_F(AnimaticWindowTest, ReturnKeepsATypedHoldAndOpensTheNextOneTheMarksFileKeepsIt) {
    window->table()->selectRow(0);
    type_hold("3+12");
    EXPECT_EQ(hold(0), "3+12");
    ASSERT_TRUE(hold_field());
    EXPECT_EQ(window->table()->currentIndex().row(), 1);
    // With the old text selected, the next keys replace it, which is why nothing is cleared before
    // typing.
    EXPECT_EQ(hold_field()->selectedText(), "2+00") << "ready to type over";
    QTest::keyClicks(hold_field(), "1.5s");
    QTest::keyClick(hold_field(), Qt::Key_Return);
    QTest::keyClicks(hold_field(), "60f");  // the third row, on the next page
    QTest::keyClick(hold_field(), Qt::Key_Return);
    // 1.5 seconds are 36 frames, 1+12; 60 frames are 2+12.
    EXPECT_EQ(hold(1), "1+12");
    EXPECT_EQ(hold(2), "2+12");
    // 84 + 36 + 60 typed frames and three default holds of 48 make 324 frames, 13 seconds and 12
    // frames.
    EXPECT_EQ(window->running_label()->text(), "Running time 0:13+12 at 24 fps, 6 panels");

    // The shown page's panels in the main window carry it too: a corner moved there keeps it.
    EXPECT_EQ(t.app->panels[0].timing.hold, 84);
    const cv::Point corner = t.app->panels[1].box[0];
    t.app->move_corner({1, 0}, corner + cv::Point(3, 3));
    // Writes the waiting marks now, so that the files can be read straight after.
    story().model().save_waiting();
    const auto first = saved_marks(0), second = saved_marks(1);
    ASSERT_TRUE(first && second) << t.status().toStdString();
    ASSERT_EQ(first->timing.size(), 2u);
    EXPECT_EQ(first->timing[0].hold, 84);
    EXPECT_EQ(first->timing[1].hold, 36);
    // Holds are stored as frame counts, which give a time only together with their rate.
    EXPECT_EQ(first->hold_rate, rate_24);
    // The first panel of the second page is row 2 of the list.
    EXPECT_EQ(second->timing.at(0).hold, 60);

    // A panel deleted in the main window leaves the list at once.
    t.app->delete_last_panel();
    EXPECT_EQ(rows()->rowCount(), 5);
    // The first page's second panel was removed, so the 60 frames of the next page moved up from
    // row 2 to row 1.
    EXPECT_EQ(hold(1), "2+12");
}

TEST_F(AnimaticWindowTest, SeveralSelectedPanelsTakeOneHoldUndoneAndRedoneWhole) {
    // Rows 1 to 3 span both pages, so one undo step has to restore panels on two pages.
    select_rows(1, 3);
    ASSERT_EQ(window->table()->chosen_rows(), (std::vector<int>{1, 2, 3}));
    // A number without a unit is taken as seconds: 2.5 gives 60 frames, 2+12.
    type_hold("2.5");
    EXPECT_EQ((QStringList{hold(0), hold(1), hold(2), hold(3), hold(4), hold(5)}),
              (QStringList{"2+00", "2+12", "2+12", "2+12", "2+00", "2+00"}));
    EXPECT_EQ(window->table()->currentIndex().row(), 4) << "on after the last of them";

    // Closes the field opened on row 4; otherwise Ctrl+Z would be the text field's own undo.
    QTest::keyClick(hold_field(), Qt::Key_Escape);
    QTest::keyClick(window->table(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hold(2), "2+00");
    // Undo brings back "no hold set", not a stored 48 frames. The difference matters when the rate
    // changes, as an unset hold stays two seconds.
    EXPECT_EQ(story().model().page(1).panels[0].timing.hold, std::nullopt);
    QTest::keyClick(window->table(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(hold(3), "2+12");
    EXPECT_EQ(window->running_label()->text(), "Running time 0:13+12 at 24 fps, 6 panels");

    // A name likewise; the file's own name again is no name of its own.
    rows()->setData(rows()->index(0, AnimaticRows::name_column), "Wide on the bridge", Qt::EditRole);
    EXPECT_EQ(t.app->panels[0].timing.name, "Wide on the bridge");
    // An empty text clears the panel's own name, and the cell falls back to the file's name.
    rows()->setData(rows()->index(0, AnimaticRows::name_column), "", Qt::EditRole);
    EXPECT_EQ(cell(0, AnimaticRows::name_column), "panel_001");
    EXPECT_EQ(t.app->panels[0].timing.name, "");
}

TEST_F(AnimaticWindowTest, ARefusedHoldSaysWhyUnderTheFieldAndKeepsTheOldOne) {
    window->table()->selectRow(1);
    // At 24 fps the frames part has to stay below 24, so 30 is refused.
    type_hold("2+30");
    ASSERT_TRUE(hold_field()) << "left open to correct";
    EXPECT_TRUE(window->problem_label()->isVisible());
    EXPECT_EQ(window->problem_label()->text().toStdString(), parse_hold("2+30", rate_24).problem);
    EXPECT_EQ(hold(1), "2+00");
    // A refused hold must leave no undo step behind.
    EXPECT_EQ(window->history().count(), 0);
    // Up steps the text by a frame, as a spin box does.
    hold_field()->setText("2+05");
    QTest::keyClick(hold_field(), Qt::Key_Up);
    EXPECT_EQ(hold_field()->text(), "2+06");
    QTest::keyClick(hold_field(), Qt::Key_Return);
    EXPECT_FALSE(window->problem_label()->isVisible());
    EXPECT_EQ(hold(1), "2+06");
}

TEST_F(AnimaticWindowTest, AnotherRateKeepsEachHoldsTimeToTheNearestFrame) {
    window->table()->selectRow(0);
    type_hold("1+07");  // 31 frames at 24: 1.2917 s
    window->rate_choice()->setCurrentIndex(2);  // 25
    EXPECT_EQ(window->rate(), (FrameRate{25, 1}));
    EXPECT_EQ(hold(0), QString::fromStdString(hold_text(hold_at_rate(31, rate_24, {25, 1}), {25, 1})));
    // 31 frames at 24 fps are 32.29 frames at 25, rounded to 32. The text is 1+07 again although
    // the frame count changed.
    EXPECT_EQ(hold(0), "1+07");
    EXPECT_EQ(hold(1), "2+00") << "the default hold is two seconds at any rate";
    EXPECT_EQ(story().model().page(0).hold_rate, (FrameRate{25, 1}));
    EXPECT_EQ(story().model().page(1).hold_rate, (FrameRate{25, 1}));
    // 32 frames and five default holds of 50 make 282 frames, 11 seconds and 7 frames at 25 fps.
    EXPECT_EQ(window->running_label()->text(), "Running time 0:11+07 at 25 fps, 6 panels");
    window->rate_choice()->setCurrentIndex(3);  // 29.97: 32 frames at 25 are 1.28 s, 38 frames
    // Conversion starts from the 32 frames held now, giving 38.4 and so 38. Going straight from
    // the original 31 frames at 24 fps would give 38.7 and so 39.
    EXPECT_EQ(hold(0), "1+08");
    // One undo for each change of rate; the typed hold is an earlier step and stays.
    window->history().undo();
    window->history().undo();
    EXPECT_EQ(window->rate_choice()->currentIndex(), 1);
    EXPECT_EQ(hold(0), "1+07");
    EXPECT_EQ(t.app->panels[0].timing.hold, 31);
    EXPECT_EQ(story().model().page(0).hold_rate, rate_24);
}

TEST_F(AnimaticWindowTest, PlaysEachPanelFromItsStartTimeAndPausesStepsAndJumps) {
    window->table()->selectRow(0);
    type_hold("1+00");  // starts: 0, 24, 72, 120, 168, 216 frames; 1 s is 24 frames
    QTest::keyClick(hold_field(), Qt::Key_Escape);
    window->table()->selectRow(1);
    // Space starts at the list's current row, so play begins at frame 24 and not at the beginning.
    QTest::keyClick(window->table(), Qt::Key_Space);
    Playback& play = window->playback();
    EXPECT_TRUE(play.playing());
    EXPECT_EQ(play.panel(), 1);
    struct At {
        std::int64_t ms;
        int panel;
        const char* left;
    };
    // Each time is since play started, from the start of panel 1 at frame 24: 48 frames on is exactly 2 s.
    std::int64_t now = 0;
    // Only whole frames count as played: 1999 ms is 47.98 frames, so 47 have passed and one of the
    // 48 is left. At 2000 ms the next panel begins.
    for (const At at : {At{0, 1, "2+00"}, At{1000, 1, "1+00"}, At{1999, 1, "0+01"}, At{2000, 2, "2+00"},
                        At{3990, 2, "0+01"}, At{4000, 3, "2+00"}}) {
        SCOPED_TRACE(at.ms);
        // The table holds times since play started, while the clock takes the step from the
        // previous one.
        clock->advance_ms(at.ms - now);
        now = at.ms;
        EXPECT_EQ(play.panel(), at.panel);
        EXPECT_EQ(window->play_view()->left_label()->text(), at.left);
        EXPECT_EQ(window->table()->currentIndex().row(), at.panel) << "the list follows";
    }
    QTest::keyClick(window->table(), Qt::Key_Space);
    EXPECT_FALSE(play.playing());
    clock->advance_ms(5000);
    EXPECT_EQ(play.panel(), 3) << "paused";
    QTest::keyClick(window->table(), Qt::Key_Right);
    EXPECT_EQ(play.panel(), 4);
    QTest::keyClick(window->table(), Qt::Key_Left);
    QTest::keyClick(window->table(), Qt::Key_Left);
    EXPECT_EQ(play.panel(), 2);
    // Stepping lands on the start of a panel, so its whole hold is left.
    EXPECT_EQ(window->play_view()->left_label()->text(), "2+00");
    QTest::keyClick(window->table(), Qt::Key_Home);
    EXPECT_EQ(play.frame(), 0);
    // A click in the bar three quarters along the 264 frames.
    TimeBar* bar = window->play_view()->bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint((bar->width() - 1) * 3 / 4, bar->height() / 2));
    // The exact frame depends on the bar's width in pixels, so it is taken from the bar's own
    // mapping. It lies near 198, inside panel 4, which covers frames 168 to 215.
    EXPECT_EQ(play.frame(), bar->frame_at((bar->width() - 1) * 3 / 4));
    EXPECT_EQ(play.panel(), 4);
    // Played to the end, it stops on the last frame.
    play.play();
    // One tick far past the end: playback must clamp to the last frame, 263, as frames count from
    // zero.
    clock->advance_ms(60000);
    EXPECT_FALSE(play.playing());
    EXPECT_EQ(play.panel(), 5);
    EXPECT_EQ(play.frame(), play.length() - 1);
    // The panel playing is shown, straightened in the background.
    QTRY_VERIFY_WITH_TIMEOUT(!window->play_view()->picture().isNull(), patience_ms);
}

// A file that cannot be opened gives an empty array, so two missing files would compare equal.
// Callers have to check for emptiness as well.
QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(AnimaticWindowTest, WritesTheTickedFilesAfterThePanelFilesNotExportedYet) {
    window->table()->selectRow(0);
    type_hold("3+12");
    QTest::keyClick(hold_field(), Qt::Key_Escape);
    window->kind_box(3)->setChecked(false);  // the movie is the core's to test, and slow
    const QString folder = t.path("out");
    QDir().mkpath(folder);
    // Queued before the click, which makes the window ask for a folder.
    t.dialogs->directories.push_back(folder);
    QTest::mouseClick(find_button(window, "Write Animatic…"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window->status_label()->text(),
                              "Animatic written: 6 panels, 0:13+12 at 24 fps, to " + folder, patience_ms);
    EXPECT_EQ(t.dialogs->progress_windows_open, 0);
    EXPECT_FALSE(QFile::exists(folder + "/panel_animatic.mp4"));

    // What the files' writer makes of the same panels and holds.
    Animatic expected;
    expected.title = "panel_animatic";
    const char* page_of[] = {"page01.png", "page01.png", "page02.png", "page02.png", "page02.png", "page02.png"};
    for (int row = 0; row < 6; ++row) {
        const QString file = QString("%1/panel_%2.jpg").arg(folder).arg(row + 1, 3, 10, QChar('0'));
        ASSERT_TRUE(QFile::exists(file));
        const QSize size = QImageReader(file).size();
        EXPECT_EQ(size.height(), 1080) << "exported as Convert & Export does";
        // Row 0 has the typed 84 frames, the others the default 48. The clips name the exported
        // pictures in the first folder, so both sets of files refer to the same ones.
        expected.clips.push_back(AnimaticClip{file, QFileInfo(file).completeBaseName(), row == 0 ? 84 : 48,
                                              {size.width(), size.height()}, page_of[row], row < 2 ? 0 : 1});
    }
    const QString other = t.path("expected");
    QDir().mkpath(other);
    write_animatic_files(expected, {AnimaticKind::xml, AnimaticKind::otio, AnimaticKind::mlt}, other,
                         "panel_animatic");
    for (const char* kind : {"xml", "otio", "mlt"}) {
        SCOPED_TRACE(kind);
        const QByteArray written = bytes_of(folder + "/panel_animatic." + kind);
        EXPECT_FALSE(written.isEmpty());
        // Compared byte for byte although written to two folders, so the output may not depend on
        // the folder it is written to.
        EXPECT_EQ(written, bytes_of(other + "/panel_animatic." + kind));
    }
}

// A mono 16-bit WAV at 8 kHz: a second of a quiet 440 Hz tone, then a second of a loud one.
QString write_tone(const QString& path) {
    constexpr int rate = 8000;
    QByteArray samples;
    for (int i = 0; i < 2 * rate; ++i) {
        const double loudness = i < rate ? 0.1 : 0.8;
        // The peaks are about 3277 and 26214, within the range of a 16-bit sample.
        const auto value = static_cast<qint16>(std::lround(loudness * 32767 * std::sin(2 * M_PI * 440 * i / rate)));
        // WAV samples are stored low byte first, whatever the byte order of the machine.
        samples.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    }
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        for (int b = 0; b < 4; ++b) wav.append(char((v >> (8 * b)) & 0xff));
    };
    const auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xff)).append(char(v >> 8)); };
    wav.append("RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 36 bytes of header follow, then
    // 32000 bytes of samples, 32036 in all.
    u32(quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);  // integer samples
    u16(1);  // one channel
    u32(rate);
    // Bytes per second: 8000 samples of two bytes on one channel.
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(samples.size()));
    wav.append(samples);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
    // The file is closed as the function returns, so its data is written out before the caller
    // uses the path.
    return path;
}

TEST_F(AnimaticWindowTest, AChosenSoundShowsItsWaveformPlaysAlongAndStaysWithTheStoryboard) {
    const QString identity = story().model().page(0).path;
    EXPECT_EQ(window->sound_label()->text(), "No sound");
    const QString tone = write_tone(t.path("tone.wav"));
    t.dialogs->files.push_back(tone);
    QTest::mouseClick(find_button(window, "Sound…"), Qt::LeftButton);
    EXPECT_EQ(window->sound_label()->text(), "Sound: tone.wav");

    // Two seconds of sound along the twelve of the running time: quiet over the bar's first twelfth,
    // loud over the second, silent after.
    TimeBar* bar = window->play_view()->bar();
    QTRY_VERIFY_WITH_TIMEOUT(!bar->waveform().empty(), patience_ms);
    const std::vector<WaveColumn>& wave = bar->waveform();
    // One column for each pixel of the bar.
    ASSERT_EQ(int(wave.size()), bar->width());
    // Takes a stretch of the bar as fractions of its width and returns the largest span between a
    // column's high and low.
    const auto loudest = [&wave](double from, double to) {
        float most = 0;
        for (auto x = std::size_t(from * double(wave.size())); x < std::size_t(to * double(wave.size())); ++x)
            most = std::max(most, wave[x].high - wave[x].low);
        return most;
    };
    // One second is 1/12 of the bar, about 0.083, so the sound changes at 0.083 and ends at 0.167.
    // The ranges keep clear of both places, where a column could mix two parts.
    const float quiet = loudest(0.01, 0.07), loud = loudest(0.095, 0.16);
    EXPECT_GT(quiet, 0.1f);
    // The loud tone has eight times the amplitude, so asking for four times leaves room for the
    // way columns are formed.
    EXPECT_GT(loud, 4 * quiet);
    EXPECT_EQ(loudest(0.18, 1.0), 0.0f);

    // Where no sound can play (no device here), the panels play on all the same.
    QTest::keyClick(window->table(), Qt::Key_Space);
    clock->advance_ms(2000);
    // Two seconds use up the first panel's default hold exactly, so the second one is showing.
    EXPECT_EQ(window->playback().panel(), 1);
    QTest::keyClick(window->table(), Qt::Key_Right);
    QTest::keyClick(window->table(), Qt::Key_Space);
    EXPECT_FALSE(window->playback().playing());

    // Opened again on the same storyboard, the window has the sound chosen for it.
    StoryboardPanels same_pages(*t.app, story());
    {
        // The second window uses `same_pages`, which is declared outside this block and so
        // outlives it.
        AnimaticWindow again(same_pages, *t.dialogs, std::make_unique<TestClock>());
        EXPECT_EQ(again.sound_label()->text(), "Sound: tone.wav");
        EXPECT_EQ(again.sound().file(), tone);
    }
    // The choice outlives the window, as just shown, so it is replaced by an empty one before the
    // test ends.
    remember_sound(identity, {});
}

}  // namespace
}  // namespace quadlift::testing
