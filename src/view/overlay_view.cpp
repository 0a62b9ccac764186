#include "app/quadlift.h"

namespace quadlift {

// Panels changed: the selection is now drawn with every panel outlined in
// `look`. The outlines live in the view, so the page's pixels are shared.
void Quadlift::redraw_selection(const PanelLook& look) {
    selection_image = adjusted_image;
    selection_look_ = look;
}

// selection_image = adjusted_image, with no outlines.
void Quadlift::show_selection_of_page() {
    selection_image = adjusted_image;  // drawings are made by the view, so the page can be shared
    selection_look_.reset();
    display_image(selection_image);
}

void Quadlift::show_with_marks(const cv::Mat& base, Marks marks) {
    try {
        view_.show(base, std::move(marks));
        refresh_view();
    } catch (const std::exception&) {
        display_image(base);  // reports the failure as any display does
    }
}

void Quadlift::show_page_with_outlines(const PanelLook& look) {
    show_with_marks(adjusted_image, {{outlines_in(panels, look)}, {}});
}

void Quadlift::release_canvases() { view_.forget(); }

void Quadlift::draw_current_selection() {
    Marks marks;
    // The stored outlines, then the large style over them; drawing the same
    // look twice would only thicken antialiased edges.
    if (selection_look_ && !(*selection_look_ == added_look))
        marks.outlines.push_back(outlines_in(panels, *selection_look_));
    marks.outlines.push_back(outlines_in(panels, added_look));
    marks.corners = current_points;
    show_with_marks(selection_image, std::move(marks));
}

void Quadlift::highlight_panel(std::size_t panel_index) {
    if (panel_index >= panels.size()) return;
    show_with_marks(adjusted_image,
                    {{{panels, [panel_index](std::size_t i) { return highlight_look(i == panel_index); }}}, {}});
    set_status(QStringLiteral("Panel %1 highlighted").arg(panel_index + 1));
}

}  // namespace quadlift
