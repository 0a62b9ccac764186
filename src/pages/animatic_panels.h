#pragma once

#include "timing/panel_store.h"

namespace quadlift {

class Quadlift;
class StoryboardFlow;

// A storyboard's panels for the animatic. The shown page's panels are the
// window's own copy, so its timing is set there too: the window's next
// marks then carry it rather than the timing before.
class StoryboardPanels : public PanelStore {
public:
    StoryboardPanels(Quadlift& app, StoryboardFlow& flow) : app_(app), flow_(flow) {}
    std::vector<TimedPage> pages() const override;
    void set_timing(int page, FrameRate rate, const std::vector<PanelTiming>& timings) override;
    QString base_name() const override;
    std::int64_t first_number() const override;
    QString export_folder() const override;
    std::string resolution() const override;
    QString identity() const override;

private:
    Quadlift& app_;
    StoryboardFlow& flow_;
};

// The one page loaded, outside a storyboard: its timing lives with its marks
// in the window for as long as the page is loaded.
class LoadedPagePanels : public PanelStore {
public:
    explicit LoadedPagePanels(Quadlift& app) : app_(app) {}
    std::vector<TimedPage> pages() const override;
    void set_timing(int page, FrameRate rate, const std::vector<PanelTiming>& timings) override;
    QString base_name() const override;
    std::int64_t first_number() const override;
    QString export_folder() const override;
    std::string resolution() const override;
    QString identity() const override;

private:
    Quadlift& app_;
    FrameRate rate_ = rate_24;
};

}  // namespace quadlift
