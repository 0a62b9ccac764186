/*
 * Shows the animatic's panels as an editable list beside a player, and keeps list, player, sound
 * and undo history in step with the PanelStore. An edit becomes a command on the undo stack, after
 * which refresh() reads the store again and hands the new sheet to the rows, the playback and the
 * time bar. While playing, Playback's signals drive the bar, the selected row, the picture and the
 * sound. Pictures may come later than they are asked for, so the player looks again when one is
 * ready. The widgets exist only once build() has run.
 */
#include "timing/animatic_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>

#include "animatic/default_hold.h"
#include "animatic/hold_notation.h"
#include "app/dialogs.h"
#include "app/look.h"
#include "timing/animatic_rows.h"
#include "timing/sound_player.h"
#include "timing/animatic_writer.h"
#include "timing/hold_field.h"
#include "timing/panel_pictures.h"
#include "timing/play_clock.h"
#include "timing/play_view.h"
#include "timing/playback.h"
#include "timing/remembered_sound.h"
#include "timing/time_bar.h"
#include "timing/timing_edit.h"
#include "timing/timing_table.h"

namespace quadlift {

namespace {

// The rate the pages were timed at: the first page with panels says.
FrameRate rate_of(const std::vector<TimedPage>& pages) {
    // Pages without panels have no say, even when they come first; with no panels at all the rate
    // falls back to rate_24.
    for (const TimedPage& page : pages)
        if (!page.panels.empty()) return page.rate;
    return rate_24;
}

QString rate_label(FrameRate rate) { return QString::fromStdString(frame_rate_text(rate)); }

}  // namespace

// The order matters: rate_ and thumbnails_ must be set before build(), which gives them to the
// rate choice and the rows, and refresh() needs the widgets build() makes. The lambdas read rows_,
// view_ and the others when a signal comes, not when it is connected.
AnimaticWindow::AnimaticWindow(PanelStore& store, Dialogs& dialogs, std::unique_ptr<PlayClock> clock)
    : store_(store), dialogs_(dialogs), clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_unique<SteadyPlayClock>();
    // Thumbnails stay for every row; large pictures only for the panels about to play.
    thumbnails_ = std::make_unique<PanelPictures>(QSize(96, 64), 1600, 0, true);
    pictures_ = std::make_unique<PanelPictures>(QSize(1280, 720), 2600, 6);
    // Playback is handed the clock itself, not its ownership. clock_ is declared before playback_
    // in the class, so it is destroyed after it.
    playback_ = std::make_unique<Playback>(*clock_);
    sound_ = std::make_unique<SoundPlayer>();
    writer_ = std::make_unique<AnimaticWriter>(this, dialogs_);
    connect(writer_.get(), &AnimaticWriter::finished, this, [this](const QString& line) { set_status(line); });
    setWindowTitle(QStringLiteral("Animatic"));
    setObjectName(QStringLiteral("animatic_window"));
    rate_ = rate_of(store_.pages());
    build();
    add_keys();
    connect(thumbnails_.get(), &PanelPictures::ready, this, [this](const QString& key) { rows_->picture_made(key); });
    connect(pictures_.get(), &PanelPictures::ready, this, [this] { show_play_picture(); });
    connect(playback_.get(), &Playback::moved, this, [this] { show_play_place(); });
    // The sound has no clock of its own here: it is started at the time of the playback's present
    // frame whenever play begins.
    connect(playback_.get(), &Playback::playing_changed, this, [this](bool playing) {
        play_button_->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
        if (playing) sound_->play_from(microseconds_at(playback_->frame()));
        else sound_->pause();
    });
    // A jump leaves the playing state as it was, so playing_changed can't be relied on to move the
    // sound; this does.
    connect(playback_.get(), &Playback::jumped, this,
            [this] { sound_->seek(microseconds_at(playback_->frame())); });
    connect(sound_.get(), &SoundPlayer::envelope_ready, this,
            [this] { view_->bar()->set_sound(sound_->envelope()); });
    connect(sound_.get(), &SoundPlayer::problem, this, [this](const QString& text) { set_status(text); });
    // The first filling of the list: set_rate() inside build() found no rows and so left the
    // refresh to this call.
    refresh();
    use_sound(remembered_sound(store_.identity()));
    if (rows_->rowCount() > 0) table_->selectRow(0);
    resize(1100, 700);
}

AnimaticWindow::~AnimaticWindow() {
    // A field still open commits as the window goes: by then there is no history to take it.
    hold_field_->on_hold = nullptr;
    hold_field_->on_kept = nullptr;
    rows_->on_name = nullptr;
    // Commands act on the store, which outlives them; the workers stop first.
    writer_.reset();
    // The rate command holds a lambda that calls set_rate() on this window, so the history is
    // emptied while the window's members are still there.
    history_.clear();
    // Goes before sound_, because the handlers of its signals call sound_.
    playback_.reset();
    sound_.reset();
}

// The window keeps no copy of the sheet: the rows own it, and refresh() replaces it whole. A
// reference from here shows the new sheet after that.
const TimingSheet& AnimaticWindow::sheet() const { return rows_->sheet(); }

void AnimaticWindow::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 6);

    auto* top = new QHBoxLayout;
    running_ = new QLabel(this);
    running_->setObjectName(QStringLiteral("running_time"));
    running_->setFont(arial(11, true));
    top->addWidget(running_);
    top->addStretch(1);
    sound_label_ = new QLabel(this);
    sound_label_->setObjectName(QStringLiteral("sound_name"));
    sound_label_->setAccessibleDescription(QStringLiteral("The sound played with the panels"));
    top->addWidget(sound_label_);
    auto* sound_button = new QPushButton(QStringLiteral("Sound…"), this);
    sound_button->setObjectName(QStringLiteral("choose_sound"));
    sound_button->setAccessibleDescription(
        QStringLiteral("Chooses a sound to play with the panels; its waveform shows in the time bar"));
    connect(sound_button, &QPushButton::clicked, this, [this] { choose_sound(); });
    top->addWidget(sound_button);
    top->addSpacing(16);
    auto* rate_name = new QLabel(QStringLiteral("&Frame rate:"), this);
    rate_choice_ = new QComboBox(this);
    rate_choice_->setObjectName(QStringLiteral("frame_rate"));
    // Added in the order of frame_rates, so an item's index is also the index into that list;
    // choose_rate() and set_rate() both count on it.
    for (const FrameRate& rate : frame_rates) rate_choice_->addItem(rate_label(rate) + QStringLiteral(" fps"));
    rate_choice_->setAccessibleDescription(
        QStringLiteral("Changing it keeps each hold's time, to the nearest whole frame"));
    // The & in the label's text works as a shortcut only with a buddy: Alt+F then moves the focus
    // to the rate choice.
    rate_name->setBuddy(rate_choice_);
    top->addWidget(rate_name);
    top->addWidget(rate_choice_);
    column->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    // The rows keep a reference to *thumbnails_, which must therefore be made before build() and
    // not be replaced later.
    rows_ = new AnimaticRows(*thumbnails_, this);
    rows_->on_name = [this](int row, const QString& name) { take_name(row, name); };
    table_ = new TimingTable(split);
    table_->setModel(rows_);
    hold_field_ = new HoldField(table_);
    // Asked for through a function, so the field reads the rate in force at that moment and not
    // the one at building time.
    hold_field_->rate = [this] { return rate_; };
    // An empty answer from take_hold() means the hold was taken; a text is the reason it was
    // refused. take_hold() also notes the row that move_on() goes to afterwards.
    hold_field_->on_hold = [this](const QString& text, QWidget* field) { return take_hold(text, field); };
    hold_field_->on_kept = [this] { move_on(); };
    table_->setItemDelegate(hold_field_);
    table_->horizontalHeader()->resizeSection(AnimaticRows::picture_column, 104);
    table_->horizontalHeader()->resizeSection(AnimaticRows::number_column, 48);
    table_->horizontalHeader()->resizeSection(AnimaticRows::page_column, 100);
    table_->horizontalHeader()->resizeSection(AnimaticRows::hold_column, 70);
    table_->on_play_key = [this](int key) { return play_key(key); };
    split->addWidget(table_);

    auto* player = new QWidget(split);
    auto* player_column = new QVBoxLayout(player);
    player_column->setContentsMargins(0, 0, 0, 0);
    view_ = new PlayView(player);
    view_->bar()->on_seek = [this](std::int64_t frame) { playback_->seek(frame); };
    player_column->addWidget(view_, 1);
    auto* buttons = new QHBoxLayout;
    play_button_ = new QPushButton(QStringLiteral("Play"), player);
    play_button_->setObjectName(QStringLiteral("play"));
    play_button_->setAccessibleDescription(
        QStringLiteral("Plays from the selected panel (Space); Left and Right step a panel, Home goes to the start"));
    connect(play_button_, &QPushButton::clicked, this, [this] { play_or_pause(); });
    buttons->addWidget(play_button_);
    buttons->addStretch(1);
    // One box for each kind, in the order of all_animatic_kinds. write_animatic() pairs the two
    // lists by index, so no kind may be left out here.
    for (AnimaticKind kind : all_animatic_kinds) {
        auto* box = new QCheckBox(QStringLiteral(".") + kind_name(kind), player);
        box->setObjectName(kind_name(kind) + QStringLiteral("_kind"));
        box->setChecked(true);
        box->setAccessibleDescription(QStringLiteral("Written by Write Animatic"));
        kind_boxes_.push_back(box);
        buttons->addWidget(box);
    }
    auto* write = new QPushButton(QStringLiteral("Write Animatic…"), player);
    write->setObjectName(QStringLiteral("write_animatic"));
    write->setAccessibleDescription(QStringLiteral("Writes the ticked files into a folder, with the panel files not "
                                                   "exported yet"));
    connect(write, &QPushButton::clicked, this, [this] { write_animatic(); });
    buttons->addWidget(write);
    player_column->addLayout(buttons);
    split->addWidget(player);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({540, 540});
    column->addWidget(split, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("animatic_status"));
    status_->setAccessibleDescription(QStringLiteral("Status line"));
    // Ignoring the label's own width keeps a long status text, such as a full path, from forcing
    // the window wider.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(status_);

    // Floats under the hold field it speaks of.
    problem_ = new QLabel(this);
    // Left out of the layouts on purpose of its floating: take_hold() sets its width and place by
    // hand.
    problem_->setObjectName(QStringLiteral("hold_problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("QLabel { background: #fff3d6; border: 1px solid #c08040; padding: 4px; }"));
    problem_->setAccessibleDescription(QStringLiteral("Why the typed hold was not taken"));
    problem_->hide();
    // Puts the choice on the starting rate before the change signal is connected. The sheet is
    // still empty, so no refresh follows.
    set_rate(rate_);
    connect(rate_choice_, &QComboBox::currentIndexChanged, this, [this](int choice) { choose_rate(choice); });
}

// The undo and redo actions come from the stack, which keeps their enabled state and wording up to
// date. They must be added to the window, or their shortcuts would not work.
void AnimaticWindow::add_keys() {
    QAction* undo = history_.createUndoAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = history_.createRedoAction(this);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    addAction(undo);
    addAction(redo);
    // Elsewhere than the list (the buttons, the rate), the play keys still play.
    for (int key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The key is captured by value, since the loop variable is gone by the time the shortcut
        // fires.
        connect(shortcut, &QShortcut::activated, this, [this, key] { play_key(key); });
    }
}

// Works from the store alone, so it can be called after any change. The sheet goes in first
// because the steps below read it through sheet(), and the holds go to the playback before its
// starts and length are read for the bar.
void AnimaticWindow::refresh() {
    const std::vector<TimedPage> pages = store_.pages();
    std::vector<QString> paths;
    // Pages without panels are kept here too, so that a row's page index still finds its path.
    for (const TimedPage& page : pages) paths.push_back(page.path);
    rows_->set_sheet(sheet_of(pages, rate_, remembered_default_hold(rate_), store_.base_name(), store_.first_number()),
                     paths);
    show_running();
    playback_->set_holds(sheet().holds(), rate_);
    view_->bar()->set_panels(playback_->starts(), playback_->length(),
                             double(microseconds_at(playback_->length())) / 1e6);
    show_play_place();
    want_pictures();
}

void AnimaticWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (painted_) return;
    // Set before the timer is started, so a second paint doesn't start another.
    painted_ = true;
    // Straightening panels on two cores would hold up the window's first showing: it starts once drawn.
    QTimer::singleShot(0, this, [this] {
        // The requests made during construction were turned away while painted_ was false, so both
        // are made again here.
        want_pictures();
        want_play_pictures();
    });
}

// Makes one job for each page with panels, carrying the boxes of all its panels. Until the first
// paint it does nothing; paintEvent() calls it again then.
void AnimaticWindow::want_pictures() {
    if (!painted_) return;
    const std::vector<TimedPage> pages = store_.pages();
    std::vector<PagePictureJob> jobs;
    for (const TimedPage& page : pages) {
        if (page.panels.empty()) continue;
        PagePictureJob job{page, {}};
        for (const Panel& panel : page.panels) job.boxes.push_back(panel.box);
        jobs.push_back(std::move(job));
    }
    thumbnails_->request(std::move(jobs));
}

void AnimaticWindow::show_running() {
    const TimingSheet& s = sheet();
    running_->setText(QStringLiteral("Running time %1 at %2 fps, %3")
                          .arg(QString::fromStdString(running_time_text(s.running(), rate_)), rate_label(rate_),
                               s.rows.size() == 1 ? QStringLiteral("1 panel")
                                                  : QStringLiteral("%1 panels").arg(s.rows.size())));
}

// Applies a typed hold to the chosen rows as one command. Returns nothing when the hold is taken,
// else the problem's text. Without a field there is no place to float the problem, so it is only
// returned.
std::optional<QString> AnimaticWindow::take_hold(const QString& text, QWidget* field) {
    const HoldRead read = parse_hold(text.trimmed().toStdString(), rate_);
    if (!read.frames) {
        if (field) {
            problem_->setText(QString::fromStdString(read.problem));
            // The width is fixed before adjustSize(), because the height of wrapped text depends
            // on it. A list 540 wide gives 520; one 200 wide gives the least width, 260.
            problem_->setFixedWidth(std::max(260, table_->viewport()->width() - 20));
            problem_->adjustSize();
            // The field sits deep inside the table, so its lower edge is turned into the window's
            // coordinates, with a gap of 2 pixels.
            problem_->move(field->mapTo(this, QPoint(0, field->height() + 2)));
            problem_->raise();
            problem_->show();
        }
        return QString::fromStdString(read.problem);
    }
    problem_->hide();
    std::vector<int> chosen = table_->chosen_rows();
    const int current = table_->currentIndex().row();
    // A hold typed on a row outside the selection is that row's alone.
    if (std::find(chosen.begin(), chosen.end(), current) == chosen.end()) chosen = {current};
    std::vector<std::size_t> rows(chosen.begin(), chosen.end());
    // The row after the last chosen one: with rows 2 and 3 chosen, 4. It may lie past the end of
    // the list, which move_on() checks.
    move_on_to_ = chosen.empty() ? -1 : chosen.back() + 1;
    // One push for the whole selection, so a single undo takes back the hold of every chosen row.
    // A hold that changes nothing still counts as taken.
    push(rows.size() == 1 ? QStringLiteral("Hold") : QStringLiteral("Hold of %1 panels").arg(rows.size()),
         holds_set(store_.pages(), sheet(), rows, *read.frames));
    return std::nullopt;
}

// After a kept hold, opens the next row's hold for typing. With 10 rows, a hold kept on row 9 has
// set 10, which is no row, so the last row is just selected. The target is cleared at the end, so
// it serves once.
void AnimaticWindow::move_on() {
    if (move_on_to_ >= 0 && move_on_to_ < rows_->rowCount()) table_->edit_hold(move_on_to_);
    else if (rows_->rowCount() > 0) table_->selectRow(rows_->rowCount() - 1);
    move_on_to_ = -1;
}

// Spaces around the name are dropped before it is compared and stored.
void AnimaticWindow::take_name(int row, const QString& name) {
    push(QStringLiteral("Name"), name_set(store_.pages(), sheet(), std::size_t(row), name.trimmed().toStdString()));
}

// The shared way in for holds and names. No changes means no undo step and no refresh. The stack
// owns the command and runs its redo at once on push, so refresh() must come after it.
void AnimaticWindow::push(const QString& what, TimingChanges changes) {
    if (changes.empty()) return;
    history_.push(new TimingEdit(what, store_, std::move(changes)));
    refresh();
}

void AnimaticWindow::choose_rate(int choice) {
    // A combo box reports -1 when nothing is chosen.
    if (choice < 0 || choice >= int(frame_rates.size())) return;
    const FrameRate chosen = frame_rates[std::size_t(choice)];
    if (chosen == rate_) return;
    // Pushed directly and not through push(), which would drop the change when no page needs one;
    // the rate itself still has to change. The old and new rates go along with set_rate() for the
    // command to use.
    history_.push(new TimingEdit(QStringLiteral("Frame rate"), store_, rate_set(store_.pages(), chosen),
                                 [this](FrameRate rate) { set_rate(rate); }, rate_, chosen));
    // set_rate() skips its refresh for an empty list; this call still brings the running time up
    // to date.
    refresh();
}

// Called from build() and by the rate command, so it must not push a command itself.
void AnimaticWindow::set_rate(FrameRate rate) {
    rate_ = rate;
    const auto at = std::find(frame_rates.begin(), frame_rates.end(), rate);
    // Without this, moving the choice would call choose_rate(), which could push a new command
    // while one is being run. A rate outside the list leaves the choice where it was.
    const QSignalBlocker quiet(rate_choice_);
    if (at != frame_rates.end()) rate_choice_->setCurrentIndex(int(at - frame_rates.begin()));
    if (rows_->rowCount() > 0 || !sheet().rows.empty()) refresh();
}

void AnimaticWindow::play_or_pause() {
    if (playback_->playing()) {
        playback_->pause();
        return;
    }
    // With nothing selected, play starts from wherever the playback stands. With several rows
    // selected, the first one counts.
    const std::vector<int> chosen = table_->chosen_rows();
    // Paused within the selected panel, play goes on from there; else from the panel's start.
    if (!chosen.empty() && chosen.front() != playback_->panel()) playback_->go_to_panel(chosen.front());
    playback_->play();
}

// Returns whether the key was one of the play keys, so the table can tell which keys were used
// here. The window's shortcuts ignore the answer.
bool AnimaticWindow::play_key(int key) {
    switch (key) {
    case Qt::Key_Space: play_or_pause(); return true;
    case Qt::Key_Left: playback_->step(-1); return true;
    case Qt::Key_Right: playback_->step(1); return true;
    case Qt::Key_Home: playback_->seek(0); return true;
    default: return false;
    }
}

// Runs on each move of the playback and at each refresh. The bar and the time left change every
// time; selecting, scrolling and asking for pictures wait until the panel is another one.
void AnimaticWindow::show_play_place() {
    const int panel = playback_->panel();
    view_->bar()->set_position(playback_->frame());
    if (panel < 0) {
        view_->show_place(QStringLiteral("No panels"), QString());
        view_->show_picture({});
        // Forgetting the panel makes the next one count as new, even if it has the same number as
        // before.
        shown_panel_ = -1;
        return;
    }
    view_->show_place(QStringLiteral("Panel %1 of %2").arg(panel + 1).arg(rows_->rowCount()),
                      QString::fromStdString(hold_text(playback_->left(), rate_)));
    if (panel == shown_panel_) return;
    shown_panel_ = panel;
    // The list follows the play, the focus staying where it is.
    if (playback_->playing() || table_->currentIndex().row() != panel) {
        // Selecting the whole row also keeps play_or_pause() right: after a pause the selected row
        // is the playback's panel, so play goes on from the same frame.
        table_->selectionModel()->setCurrentIndex(rows_->index(panel, AnimaticRows::hold_column),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table_->scrollTo(rows_->index(panel, 0));
    }
    // Asked for first, then shown if it is already there; if not, the ready signal calls
    // show_play_picture() again.
    want_play_pictures();
    show_play_picture();
}

void AnimaticWindow::want_play_pictures() {
    if (!painted_ || shown_panel_ < 0) return;
    // This panel and the next are made ahead, so the change lands on its frame.
    const std::vector<TimedPage> pages = store_.pages();
    std::vector<PagePictureJob> jobs;
    for (int row : {shown_panel_, shown_panel_ + 1}) {
        // The last panel has no next: with 12 rows and row 11 shown, the loop ends before row 12.
        if (row >= rows_->rowCount()) break;
        const TimingRow& r = sheet().rows[std::size_t(row)];
        // The row's page is an index into the store's pages as they were at the last refresh. If
        // the store loses pages, refresh() must run before this, or at() throws.
        jobs.push_back(PagePictureJob{pages.at(std::size_t(r.page)), {r.box}});
    }
    pictures_->request(std::move(jobs));
}

std::int64_t AnimaticWindow::microseconds_at(std::int64_t frame) const {
    // Multiplying before dividing keeps the precision, and the 64-bit frame comes first so the
    // product is 64-bit too. At 24/1, frame 36 gives 1,500,000; at 30000/1001, frame 30 gives
    // 1,001,000. A part of a microsecond is dropped, so frame 1 at 24/1 gives 41,666.
    return frame * 1'000'000 * rate_.denominator / rate_.numerator;
}

void AnimaticWindow::show_play_picture() {
    // The ready signal can come for any picture, and after the list has shrunk, so the shown panel
    // is checked against the rows and its own key looked up afresh.
    if (shown_panel_ < 0 || shown_panel_ >= rows_->rowCount()) return;
    // Never the panel before under this one's time: blank until its picture is made.
    view_->show_picture(pictures_->find(rows_->picture_key(shown_panel_)));
}

void AnimaticWindow::write_animatic() {
    // One writing at a time: a second request during a run is passed over without a word, as is
    // one with no panels.
    if (writer_->running() || sheet().rows.empty()) return;
    std::vector<AnimaticKind> kinds;
    for (std::size_t i = 0; i < kind_boxes_.size(); ++i)
        if (kind_boxes_[i]->isChecked()) kinds.push_back(all_animatic_kinds[i]);
    if (kinds.empty()) {
        set_status(QStringLiteral("Tick at least one kind of file to write."));
        return;
    }
    const QString folder = dialogs_.choose_directory(this, QStringLiteral("Write Animatic"), store_.export_folder());
    if (folder.isEmpty()) {
        set_status(QStringLiteral("Write cancelled."));
        return;
    }
    set_status(QStringLiteral("Writing the animatic…"));
    // The order carries what the worker needs, so it has no call to ask the window or the store.
    // The line set above stays until the writer's finished signal replaces it.
    writer_->start(AnimaticOrder{store_.pages(), sheet(), folder, store_.resolution(), kinds});
}

void AnimaticWindow::set_status(const QString& text) { status_->setText(text); }

void AnimaticWindow::choose_sound() {
    // The dialog opens in the present sound's folder, or without a sound in the folder of the
    // store's identity path.
    const QString start = sound_->file().isEmpty() ? QFileInfo(store_.identity()).absolutePath()
                                                   : QFileInfo(sound_->file()).absolutePath();
    const QString chosen = dialogs_.open_file(this, QStringLiteral("Sound for the Animatic"), start,
                                              QStringLiteral("Sound (*.wav *.mp3 *.m4a *.aac *.flac *.ogg *.opus "
                                                             "*.aif *.aiff);;All files (*)"));
    // Cancelling keeps the present sound and what is remembered.
    if (chosen.isEmpty()) return;
    use_sound(chosen);
    // Kept under the store's identity, the same key the constructor looks up when the window opens
    // again.
    remember_sound(store_.identity(), chosen);
    set_status(QStringLiteral("Sound: %1").arg(chosen));
}

void AnimaticWindow::use_sound(const QString& path) {
    sound_->set_file(path);
    sound_label_->setText(path.isEmpty() ? QStringLiteral("No sound")
                                         : QStringLiteral("Sound: %1").arg(QFileInfo(path).fileName()));
    // The playback is already running, so no playing_changed will come to start the new sound; it
    // joins at the present frame.
    if (playback_->playing()) sound_->play_from(microseconds_at(playback_->frame()));
}

}  // namespace quadlift
