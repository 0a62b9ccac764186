#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quadlift {

namespace {

class ToolkitDialogs final : public Dialogs {
public:
    QString open_file(QWidget* parent, const QString& title, const QString& directory,
                      const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, title, directory, filter);
    }
    QString choose_directory(QWidget* parent, const QString& title, const QString& directory) override {
        return QFileDialog::getExistingDirectory(parent, title, directory);
    }
    void show_error(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
    }
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
};

}  // namespace

std::shared_ptr<Dialogs> make_toolkit_dialogs() { return std::make_shared<ToolkitDialogs>(); }

}  // namespace quadlift
