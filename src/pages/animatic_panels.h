#pragma once

#include "timing/panel_store.h"

namespace quadlift {

class Quadlift;
class StoryboardFlow;

// What both stores take from the window: the export's names, numbers,
// folder and resolution.
class WindowPanels : public PanelStore {
public:
    explicit WindowPanels(Quadlift& app) : app_(app) {}
    QString base_name() const override;
    std::int64_t first_number() const override;
    QString export_folder() const override;
    std::string resolution() const override;

protected:
    Quadlift& app_;
};

// A storyboard's panels for the animatic. The shown page's panels are the
// window's own copy, so its timing is set there too: the window's next
// marks then carry it rather than the timing before.
class StoryboardPanels : public WindowPanels {
public:
    StoryboardPanels(Quadlift& app, StoryboardFlow& flow) : WindowPanels(app), flow_(flow) {}
    std::vector<TimedPage> pages() const override;
    void set_timing(int page, FrameRate rate, const std::vector<PanelTiming>& timings) override;
    QString identity() const override;

private:
    StoryboardFlow& flow_;
};

// The one page loaded, outside a storyboard: its timing lives with its marks
// in the window for as long as the page is loaded.
class LoadedPagePanels : public WindowPanels {
public:
    explicit LoadedPagePanels(Quadlift& app) : WindowPanels(app) {}
    std::vector<TimedPage> pages() const override;
    void set_timing(int page, FrameRate rate, const std::vector<PanelTiming>& timings) override;
    QString identity() const override;

private:
    FrameRate rate_ = rate_24;
};

}  // namespace quadlift
