/*
 * Works the application's window from a test with nobody at the screen. Dialogs asked for through
 * ScriptedDialogs are answered from queues filled beforehand and leave a record of the request,
 * real modal dialogs are found and worked by a timer, and page pixels are turned into mouse clicks
 * on the view. A modal dialog holds up the call that opens it, so its answer has to be arranged
 * before that call.
 */
#include "support/ui_support.h"

#include <cmath>
#include <iostream>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include "view/fit.h"
#include "view/image_label.h"

namespace quadlift::testing {

QString ScriptedDialogs::open_file(QWidget*, const QString& title, const QString& dir, const QString& filter) {
    open_file_titles.push_back(title);
    open_file_dirs.push_back(dir);
    open_file_filters.push_back(filter);
    // An empty queue answers like a user who cancels; the request is recorded all the same.
    if (files.empty()) return {};
    QString answer = files.front();
    files.pop_front();
    return answer;
}

QStringList ScriptedDialogs::open_files(QWidget*, const QString& title, const QString& dir, const QString& filter) {
    // With no list queued, the single-file queue answers instead. open_file then does the
    // recording, so a request is recorded once on either path.
    if (file_lists.empty()) {
        const QString one = open_file(nullptr, title, dir, filter);
        return one.isEmpty() ? QStringList{} : QStringList{one};
    }
    open_file_titles.push_back(title);
    open_file_dirs.push_back(dir);
    open_file_filters.push_back(filter);
    QStringList answer = file_lists.front();
    file_lists.pop_front();
    return answer;
}

namespace {

// Counts itself in when built and out when destroyed, so a test can tell whether a progress window
// was left open. It keeps a reference to the dialogs object, which must outlive it.
class ScriptedProgress final : public ProgressWindow {
public:
    ScriptedProgress(ScriptedDialogs& owner, std::function<void()> on_cancel)
        : owner_(owner), on_cancel_(std::move(on_cancel)) {
        ++owner_.progress_windows_open;
    }
    ~ScriptedProgress() override { --owner_.progress_windows_open; }
    void show_step(int value, const QString& text) override {
        owner_.progress_steps.push_back(text);
        // The cancel runs inside the step being shown, before show_step returns. The match is
        // exact: if the steps jump over the value, nothing is cancelled.
        if (value == owner_.cancel_progress_at) on_cancel_();
    }

private:
    ScriptedDialogs& owner_;
    std::function<void()> on_cancel_;
};

}  // namespace

std::unique_ptr<ProgressWindow> ScriptedDialogs::open_progress(QWidget*, const QString&, const QString& text, int,
                                                               std::function<void()> on_cancel) {
    // The opening text goes in first, ahead of those from show_step.
    progress_steps.push_back(text);
    return std::make_unique<ScriptedProgress>(*this, std::move(on_cancel));
}

QString ScriptedDialogs::choose_directory(QWidget*, const QString&, const QString& dir) {
    chooser_starts.push_back(dir);
    if (directories.empty()) return {};
    QString answer = directories.front();
    directories.pop_front();
    return answer;
}

void ScriptedDialogs::show_error(QWidget*, const QString& title, const QString& text) {
    errors.emplace_back(title, text);
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString&, const QString& text) {
    ++questions;
    question_texts.push_back(text);
    // Without a queued answer the question is declined.
    if (confirmations.empty()) return false;
    const bool answer = confirmations.front();
    confirmations.pop_front();
    return answer;
}

namespace {
// Each waiting action carries the number current when it was registered; raising it makes all
// older ones give up at their next look.
int modal_generation = 0;

struct ModalAction {
    std::function<void(QDialog*)> action;
    QString title;
    int generation;
};

// Looks for the dialog, and looks again a moment later until it is there.
void poll_for_modal(std::shared_ptr<ModalAction> wanted) {
    if (wanted->generation != modal_generation) return;  // its test is over
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A dialog with another title, or one not visible yet, is left alone and the search goes on.
    if (dialog && dialog->isVisible() && (wanted->title.isEmpty() || dialog->windowTitle() == wanted->title)) {
        wanted->action(dialog);
        return;
    }
    QTimer::singleShot(5, [wanted] { poll_for_modal(wanted); });
}

}  // namespace

void on_next_modal(std::function<void(QDialog*)> action, const QString& title) {
    auto wanted = std::make_shared<ModalAction>(ModalAction{std::move(action), title, modal_generation});
    // The timer fires once events are processed, which the dialog's own loop does while the
    // opening call is still blocked.
    QTimer::singleShot(0, [wanted] { poll_for_modal(wanted); });
}

void forget_modal_actions() { ++modal_generation; }

QAbstractButton* find_button(QWidget* under, const QString& text) {
    // Qt writes a literal ampersand as "&&", so "Cut && Save" is found as "Cut & Save". A single
    // "&" marking a shortcut stays in the text and has to be given.
    for (auto* button : under->findChildren<QAbstractButton*>())
        if (button->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text) return button;
    return nullptr;
}

// Types each text in turn and presses OK; a refused one leaves the dialog visible, and the next is
// tried. When all are refused, Cancel closes it so that the blocked caller can return.
void answer_width_dialog(std::vector<QString> texts) {
    on_next_modal(
        [texts](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("width_field"));
        for (const QString& text : texts) {
            field->setText(text);
            QTest::mouseClick(find_button(dialog, QStringLiteral("OK")), Qt::LeftButton);
            if (!dialog->isVisible()) return;
        }
        QTest::mouseClick(find_button(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
        },
        QStringLiteral("Upscale Image"));
}

StdoutCapture::StdoutCapture() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
StdoutCapture::~StdoutCapture() { std::cout.rdbuf(previous_); }

// Reads a copy of the buffer, so it can be called repeatedly while capturing goes on.
std::vector<std::string> StdoutCapture::lines() const {
    std::vector<std::string> lines;
    std::istringstream in(buffer_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

AppUnderTest::AppUnderTest()
    : root(std::make_unique<QMainWindow>()), dialogs(std::make_shared<ScriptedDialogs>()) {
    StdoutCapture quiet;
    app = std::make_unique<Quadlift>(root.get(), dialogs);
    app->selection_pause_ms[0] = app->selection_pause_ms[1] = 0;
    root->show();
    QApplication::processEvents();
}

// Waiting actions are dropped first, so none can act on a later test's dialog. The application
// goes before the window because it was handed a bare pointer to it.
AppUnderTest::~AppUnderTest() {
    forget_modal_actions();
    app.reset();
    root.reset();
}

QString AppUnderTest::write(const cv::Mat& image, const QString& name) const {
    const QString file = folder.filePath(name);
    cv::imwrite(file.toStdString(), image);
    return file;
}

// Both answers, the file and the width, are in place before load_image asks for them.
void AppUnderTest::load(const QString& file, const QString& width) {
    StdoutCapture quiet;
    dialogs->files.push_back(file);
    answer_width_dialog({width});
    app->load_image();
    QApplication::processEvents();
}

QString AppUnderTest::load_page(const cv::Mat& page, const QString& width, const QString& name) {
    const QString file = write(page, name);
    load(file, width);
    return file;
}

void AppUnderTest::start_selection() {
    app->detect_panels();
    QApplication::processEvents();
}

QPoint AppUnderTest::view_position_of(cv::Point p) const {
    const cv::Size view = app->view_size();
    const cv::Size page = app->adjusted_image.size();
    const double s = fit_scale(page, view);
    const cv::Size shown = fitted_size(page, view);
    const int ox = (view.width - shown.width) / 2, oy = (view.height - shown.height) / 2;
    // The first screen pixel that maps onto the page pixel (exact while s >= 1).
    return {ox + static_cast<int>(std::ceil(p.x * s)), oy + static_cast<int>(std::ceil(p.y * s))};
}

void AppUnderTest::click_page(cv::Point page_pixel, Qt::MouseButton button) {
    QTest::mouseClick(app->image_label, button, Qt::NoModifier, view_position_of(page_pixel));
}

void AppUnderTest::mark_panel(const std::array<cv::Point, 4>& corners) {
    for (const cv::Point& corner : corners) click_page(corner);
}

}  // namespace quadlift::testing
