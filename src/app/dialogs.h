#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QWidget;

namespace quadlift {

// A modal progress window, open while it lives.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Step `value` of the window's steps, described by `text`.
    virtual void show_step(int value, const QString& text) = 0;
};

// The toolkit's standard modal dialogs, behind one seam so that tests can
// script the answers. Every other window is a real widget.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Empty when cancelled.
    virtual QString open_file(QWidget* parent, const QString& title, const QString& directory,
                              const QString& filter) = 0;
    // Several files may be chosen; empty when cancelled.
    virtual QStringList open_files(QWidget* parent, const QString& title, const QString& directory,
                                   const QString& filter) = 0;
    virtual QString choose_directory(QWidget* parent, const QString& title,
                                     const QString& directory) = 0;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // Shows the progress of long work until the window is destroyed; its
    // Cancel button calls `on_cancel` (the work decides when to stop).
    virtual std::unique_ptr<ProgressWindow> open_progress(QWidget* parent, const QString& title, const QString& text,
                                                          int steps, std::function<void()> on_cancel) = 0;
};

std::shared_ptr<Dialogs> make_toolkit_dialogs();

}  // namespace quadlift
