/*
 * Presents marked panels to the animatic and writes its timings back. WindowPanels supplies the
 * export settings from the application window, and its two subclasses supply the pages: all of a
 * storyboard's, or the single one loaded. pages() builds a fresh list at each call, and set_timing
 * takes an index into that list.
 */
#include "pages/animatic_panels.h"

#include "app/quadlift.h"
#include "pages/storyboard_flow.h"
#include "storyboard/sidecar.h"

namespace quadlift {

QString WindowPanels::base_name() const { return app_.last_base_name; }
std::int64_t WindowPanels::first_number() const {
    // The custom number counts only while its switch is on; otherwise numbering starts at 1.
    return app_.use_custom_start_number.value() ? app_.custom_start_number.value() : 1;
}
QString WindowPanels::export_folder() const { return app_.last_export_dir; }
std::string WindowPanels::resolution() const { return app_.resolution_setting.value().toStdString(); }

std::vector<TimedPage> StoryboardPanels::pages() const {
    const Storyboard& model = flow_.model();
    std::vector<TimedPage> pages;
    pages.reserve(static_cast<std::size_t>(model.size()));
    for (int i = 0; i < model.size(); ++i) {
        const StoryPage& page = model.page(i);
        TimedPage timed{page.path, page.name, {}, page.hold_rate, page.working_size, model.working_width(),
                        page.colours, {}};
        // An unreadable page gets no panels but keeps its place, so that positions in the list
        // match the model's indexes in set_timing.
        if (!page.unreadable) timed.panels = i == model.shown() ? app_.panels : page.panels;
        // Only the shown page has its adjusted picture in the window; the others go without.
        if (i == model.shown()) timed.working = app_.adjusted_image;
        pages.push_back(std::move(timed));
    }
    return pages;
}

void StoryboardPanels::set_timing(int index, FrameRate rate, const std::vector<PanelTiming>& timings) {
    Storyboard& model = flow_.model();
    if (index < 0 || index >= model.size()) return;
    StoryPage& page = model.page(index);
    page.hold_rate = rate;
    // For the shown page the window's panels and points are the current ones. They are timed first
    // and then handed to the model, so both hold the same marks.
    if (index == model.shown()) {
        app_.panels = with_timing(std::move(app_.panels), timings);
        model.set_marks(index, app_.panels, app_.current_points);
    } else {
        model.set_marks(index, with_timing(page.panels, timings), page.corners);
    }
    // The model is told of the edit once the new marks are in it.
    model.marks_edited(index);
    model.save_waiting();
}

// The first page's path stands for the whole storyboard; without pages it is empty.
QString StoryboardPanels::identity() const {
    return flow_.model().size() > 0 ? flow_.model().page(0).path : QString();
}

std::vector<TimedPage> LoadedPagePanels::pages() const {
    if (app_.original_image.empty()) return {};
    return {TimedPage{app_.image_path.value_or(QString()), app_.page_file_name, app_.panels, rate_,
                      app_.original_image.size(), app_.upscale_width, std::nullopt, app_.adjusted_image}};
}

void LoadedPagePanels::set_timing(int index, FrameRate rate, const std::vector<PanelTiming>& timings) {
    // There is one page, so 0 is the only valid index.
    if (index != 0) return;
    // The rate lives in this store, so a new store starts again at rate_24, while the timings stay
    // with the window's panels.
    rate_ = rate;
    app_.panels = with_timing(std::move(app_.panels), timings);
}

QString LoadedPagePanels::identity() const { return app_.image_path.value_or(QString()); }

}  // namespace quadlift
