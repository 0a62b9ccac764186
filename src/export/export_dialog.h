#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QProperty>
#include <QSpinBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quadlift {

class Quadlift;

// The export dialog's answer. A cancelled dialog leaves base name and directory unset.
struct ExportChoice {
    std::optional<QString> base_name;
    std::optional<QString> directory;
    QString numbering_mode;
    std::int64_t start_number = 1;
    bool all_pages = false;  // every page of the storyboard, not only the shown one
};

// Spin box whose arrows step within 1..999 while a typed number is taken as typed.
class StartNumberBox : public QSpinBox {
public:
    explicit StartNumberBox(QWidget* parent);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

// The modal "Export Panels" dialog.
class ExportDialog : public QDialog {
public:
    explicit ExportDialog(Quadlift& app);

    ExportChoice choice() const { return choice_; }

    void browse_directory();
    void toggle_custom_start();
    void on_run();
    void on_cancel();
    void update_summary();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Quadlift& app_;
    QLineEdit* base_field_;
    QLineEdit* directory_field_;
    QCheckBox* custom_start_;
    StartNumberBox* start_box_;
    QRadioButton* all_pages_ = nullptr;  // only with several pages open
    QLabel* summary_;
    ExportChoice choice_;
};

}  // namespace quadlift
