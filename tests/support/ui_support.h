#pragma once

#include <deque>
#include <ostream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <opencv2/core.hpp>

#include "app/dialogs.h"
#include "app/quadlift.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quadlift::testing {

// Scripted answers for the toolkit's standard dialogs, and a record of what was asked.
class ScriptedDialogs : public Dialogs {
public:
    std::deque<QString> files;        // answers of the file-open dialog ("" = cancel)
    std::deque<QStringList> file_lists;  // answers of the several-files dialog, before `files`
    std::deque<QString> directories;  // answers of the directory chooser
    std::deque<bool> confirmations;   // answers of the yes/no box
    std::vector<std::pair<QString, QString>> errors;  // title, text
    std::vector<QString> open_file_dirs, open_file_filters, open_file_titles, chooser_starts;
    int questions = 0;
    std::vector<QString> question_texts;
    std::vector<QString> progress_steps;  // every text shown by a progress window, in order
    int progress_windows_open = 0;
    int cancel_progress_at = -1;  // the progress window's Cancel is pressed at this step value

    QString open_file(QWidget*, const QString& title, const QString& dir, const QString& filter) override;
    QStringList open_files(QWidget*, const QString& title, const QString& dir, const QString& filter) override;
    QString choose_directory(QWidget*, const QString& title, const QString& dir) override;
    void show_error(QWidget*, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override;
    std::unique_ptr<ProgressWindow> open_progress(QWidget*, const QString& title, const QString& text, int steps,
                                                  std::function<void()> on_cancel) override;
};

// Runs `action` on the next modal dialog (with this title, if given) once it is open.
void on_next_modal(std::function<void(QDialog*)> action, const QString& title = {});

// Drops the actions still waiting for a dialog that never came.
void forget_modal_actions();

// Answers the "Upscale Image" dialog: types each text and presses OK until one
// is accepted; cancels if none is. An empty list cancels at once.
void answer_width_dialog(std::vector<QString> texts);

// Captures everything printed on standard output while alive.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::vector<std::string> lines() const;

private:
    std::stringstream buffer_;
    std::streambuf* previous_;
};

// A main window on the offscreen platform with scripted standard dialogs.
struct AppUnderTest {
    AppUnderTest();
    ~AppUnderTest();

    // Loads the file through "1. Load Image", answering the width dialog.
    void load(const QString& path, const QString& width = QStringLiteral("700"));
    // Writes a page into the temporary folder and loads it.
    QString load_page(const cv::Mat& page, const QString& width = QStringLiteral("700"),
                      const QString& name = QStringLiteral("page.png"));
    // "3. Detect Panels", then left clicks at page pixels (found through the view).
    void start_selection();
    QPoint view_position_of(cv::Point page_pixel) const;
    void click_page(cv::Point page_pixel, Qt::MouseButton button = Qt::LeftButton);
    void mark_panel(const std::array<cv::Point, 4>& corners);
    QString status() const { return app->status_var.value(); }
    QString write(const cv::Mat& image, const QString& name) const;
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> root;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<Quadlift> app;
};

// Finds the push button with this text under a widget.
QAbstractButton* find_button(QWidget* under, const QString& text);

}  // namespace quadlift::testing
