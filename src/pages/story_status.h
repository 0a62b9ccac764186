#pragma once

#include <functional>

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace quadlift {

// The storyboard's row in the status area: the progress of finding, with its
// Cancel button, and the switch that hides and shows the page list.
class StoryStatus : public QWidget {
public:
    explicit StoryStatus(QWidget* parent);

    // "Finding panels: page 4 of 10"; page -1 hides the progress.
    void show_finding(int page, int count);
    QProgressBar* progress() const { return progress_; }
    QPushButton* cancel_button() const { return cancel_; }
    QPushButton* list_switch() const { return list_switch_; }
    QPushButton* animatic_button() const { return animatic_; }

    std::function<void()> on_cancel;
    std::function<void(bool)> on_show_list;

private:
    QProgressBar* progress_;
    QPushButton* cancel_;
    QPushButton* list_switch_;
    QPushButton* animatic_;
};

}  // namespace quadlift
