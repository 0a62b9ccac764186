#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QUndoStack>
#include <QWidget>

#include "timing/panel_store.h"
#include "timing/timing_sheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quadlift {

class AnimaticRows;
class SoundPlayer;
class AnimaticWriter;
class Dialogs;
class HoldField;
class PanelPictures;
class PlayClock;
class Playback;
class PlayView;
class TimingTable;

// "Animatic": every panel held for its shot's time. Holds and names are typed
// in place, kept at once with each page's marks and undone here; the panels
// play in real time beside the list.
class AnimaticWindow : public QWidget {
public:
    // The clock is the wall clock unless a test brings its own.
    AnimaticWindow(PanelStore& store, Dialogs& dialogs, std::unique_ptr<PlayClock> clock = {});
    ~AnimaticWindow() override;

    // The store's panels again, after they changed elsewhere.
    void refresh();
    FrameRate rate() const { return rate_; }
    const TimingSheet& sheet() const;
    QUndoStack& history() { return history_; }

    TimingTable* table() const { return table_; }
    QComboBox* rate_choice() const { return rate_choice_; }
    QLabel* running_label() const { return running_; }
    QLabel* problem_label() const { return problem_; }
    QLabel* status_label() const { return status_; }
    Playback& playback() const { return *playback_; }
    PlayView* play_view() const { return view_; }
    PanelPictures& thumbnails() const { return *thumbnails_; }

    void play_or_pause();
    // "Write Animatic…": asks for the folder, then writes the kinds ticked.
    void write_animatic();
    AnimaticWriter& writer() const { return *writer_; }
    QCheckBox* kind_box(int kind) const { return kind_boxes_.at(std::size_t(kind)); }
    void set_status(const QString& text);
    // "Sound…": asks for the file, played from now on with these pages.
    void choose_sound();
    SoundPlayer& sound() const { return *sound_; }
    QLabel* sound_label() const { return sound_label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void add_keys();
    std::optional<QString> take_hold(const QString& text, QWidget* field);
    void move_on();
    void take_name(int row, const QString& name);
    void choose_rate(int choice);
    void set_rate(FrameRate rate);
    void push(const QString& what, TimingChanges changes);
    void show_running();
    void show_play_place();
    void show_play_picture();
    void want_pictures();
    void want_play_pictures();
    void use_sound(const QString& path);
    std::int64_t microseconds_at(std::int64_t frame) const;
    bool play_key(int key);

    PanelStore& store_;
    Dialogs& dialogs_;
    FrameRate rate_ = rate_24;
    QUndoStack history_;
    std::unique_ptr<PlayClock> clock_;
    std::unique_ptr<PanelPictures> thumbnails_, pictures_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<SoundPlayer> sound_;
    AnimaticRows* rows_ = nullptr;
    HoldField* hold_field_ = nullptr;
    TimingTable* table_ = nullptr;
    QComboBox* rate_choice_ = nullptr;
    QLabel* running_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* status_ = nullptr;
    PlayView* view_ = nullptr;
    QPushButton* play_button_ = nullptr;
    QLabel* sound_label_ = nullptr;
    std::vector<QCheckBox*> kind_boxes_;
    std::unique_ptr<AnimaticWriter> writer_;
    int move_on_to_ = -1;
    int shown_panel_ = -1;
    bool painted_ = false;  // pictures are made from the first time the window is drawn
};

}  // namespace quadlift
