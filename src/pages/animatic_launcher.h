#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QProperty>

class QPushButton;
class QShortcut;
class QWidget;

namespace quadlift {

class AnimaticWindow;
class PanelStore;
class PlayClock;
class Quadlift;
class StoryboardFlow;

// Opens the animatic window on the storyboard's panels, or on the loaded
// page's in the page-at-a-time flow: the "Animatic" button of the lowest row
// and Ctrl+T, enabled while some page has panels.
class AnimaticLauncher : public QObject {
public:
    AnimaticLauncher(Quadlift& app, StoryboardFlow& flow);
    ~AnimaticLauncher() override;

    bool available() const;
    // Shows the window, made anew when the pages are others than its own.
    void open();
    AnimaticWindow* window() const { return window_.get(); }
    // The storyboard's row gives its button; a page loaded alone has Ctrl+T.
    void use_button(QPushButton* button);
    // Tests play on a clock of their own.
    void use_clock_for_next_window(std::unique_ptr<PlayClock> clock);
    // Enabled states and the window's rows, after the pages changed.
    void update();

private:
    void close_window();

    Quadlift& app_;
    StoryboardFlow& flow_;
    std::unique_ptr<PanelStore> store_;
    std::unique_ptr<AnimaticWindow> window_;
    std::unique_ptr<PlayClock> next_clock_;
    QString identity_;
    bool storyboard_ = false;
    QPointer<QPushButton> story_button_;
    QShortcut* key_ = nullptr;
    QPropertyNotifier status_watch_;
};

}  // namespace quadlift
