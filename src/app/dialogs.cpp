/*
 * Implements the Dialogs interface with Qt's stock file, message and progress dialogs. The file
 * and message calls block until the user answers and hold no state between calls. A progress
 * window is handed to the caller instead, who reports steps to it and closes it by destroying it.
 */
#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace quadlift {

namespace {

class ToolkitProgress final : public ProgressWindow {
public:
    // dialog_ is a member that also has a Qt parent, so this object must be destroyed before that
    // parent is.
    ToolkitProgress(QWidget* parent, const QString& title, const QString& text, int steps,
                    std::function<void()> on_cancel)
        : dialog_(text, QStringLiteral("Cancel"), 0, steps, parent) {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        // Without this, QProgressDialog waits to see whether the work is long enough before it
        // appears.
        dialog_.setMinimumDuration(0);
        // Otherwise reaching the last step would reset and hide the dialog while the caller still
        // holds it.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_, [this, on_cancel] {
            dialog_.setLabelText(QStringLiteral("Stopping after the file being written..."));
            on_cancel();
        });
        dialog_.setValue(0);
        dialog_.show();
    }
    void show_step(int value, const QString& text) override {
        // Steps reported after Cancel are dropped, so they do not overwrite the label text set by
        // the cancel handler.
        if (dialog_.wasCanceled()) return;
        dialog_.setLabelText(text);
        // For a modal dialog setValue also processes pending events, so a click on Cancel can run
        // on_cancel from inside this call.
        dialog_.setValue(value);
    }

private:
    QProgressDialog dialog_;
};

class ToolkitDialogs final : public Dialogs {
public:
    QString open_file(QWidget* parent, const QString& title, const QString& directory,
                      const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, title, directory, filter);
    }
    QStringList open_files(QWidget* parent, const QString& title, const QString& directory,
                           const QString& filter) override {
        return QFileDialog::getOpenFileNames(parent, title, directory, filter);
    }
    QString choose_directory(QWidget* parent, const QString& title, const QString& directory) override {
        // An empty string when the user cancels.
        return QFileDialog::getExistingDirectory(parent, title, directory);
    }
    void show_error(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
    }
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        // Closing the box or pressing Escape counts as no.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
    std::unique_ptr<ProgressWindow> open_progress(QWidget* parent, const QString& title, const QString& text,
                                                  int steps, std::function<void()> on_cancel) override {
        return std::make_unique<ToolkitProgress>(parent, title, text, steps, std::move(on_cancel));
    }
};

}  // namespace

std::shared_ptr<Dialogs> make_toolkit_dialogs() { return std::make_shared<ToolkitDialogs>(); }

}  // namespace quadlift
