#include "app/quadlift.h"

namespace quadlift {

// selection_image = adjusted_image with every panel outlined in `look`.
void Quadlift::redraw_selection(const PanelLook& look) {
    // Nothing else may hold the old drawing if its buffer is to be reused.
    shown_canvas_.forget_base();
    selection_image.release();
    const MarkScale scale = mark_scale();
    selection_image = selection_canvas_.draw(adjusted_image, [&](cv::Mat& canvas, TouchedAreas& touched) {
        draw_panel_outlines(canvas, panels, look, scale, &touched);
    });
    selection_outlines_ = {&look, scale.view_scale};
}

// selection_image = adjusted_image, with no outlines.
void Quadlift::show_selection_of_page() {
    shown_canvas_.forget_base();
    selection_image = adjusted_image;  // drawings always go on copies, so the page can be shared
    selection_outlines_ = {};
    display_image(selection_image);
}

void Quadlift::show_with_marks(const cv::Mat& base, const MarkCanvas::Drawing& drawing) {
    display_image(shown_canvas_.draw(base, drawing));
}

void Quadlift::show_page_with_outlines(const PanelLook& look) {
    const MarkScale scale = mark_scale();
    show_with_marks(adjusted_image, [&](cv::Mat& canvas, TouchedAreas& touched) {
        draw_panel_outlines(canvas, panels, look, scale, &touched);
    });
}

void Quadlift::release_canvases() {
    selection_canvas_.release();
    shown_canvas_.release();
}

void Quadlift::draw_current_selection() {
    const MarkScale scale = mark_scale();
    // Solid, unblended strokes drawn again in the same order over their own
    // result change no byte, so when selection_image already holds these very
    // outlines only the corner marks need drawing.
    const bool outlines_in_place =
        selection_outlines_.look == &added_look && selection_outlines_.view_scale == scale.view_scale;
    show_with_marks(selection_image, [&](cv::Mat& canvas, TouchedAreas& touched) {
        if (!outlines_in_place) draw_panel_outlines(canvas, panels, added_look, scale, &touched);
        draw_corner_marks(canvas, current_points, scale, &touched);
    });
}

void Quadlift::highlight_panel(std::size_t panel_index) {
    if (panel_index >= panels.size()) return;
    const MarkScale scale = mark_scale();
    show_with_marks(adjusted_image, [&](cv::Mat& canvas, TouchedAreas& touched) {
        draw_panel_outlines(
            canvas, panels, [&](std::size_t i) { return highlight_look(i == panel_index); }, scale, &touched);
    });
    set_status(QStringLiteral("Panel %1 highlighted").arg(panel_index + 1));
}

}  // namespace quadlift
