#pragma once

#include <memory>

#include <QString>

class QWidget;

namespace quadlift {

// The toolkit's standard modal dialogs, behind one seam so that tests can
// script the answers. Every other window is a real widget.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Empty when cancelled.
    virtual QString open_file(QWidget* parent, const QString& title, const QString& directory,
                              const QString& filter) = 0;
    virtual QString choose_directory(QWidget* parent, const QString& title,
                                     const QString& directory) = 0;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
};

std::shared_ptr<Dialogs> make_toolkit_dialogs();

}  // namespace quadlift
