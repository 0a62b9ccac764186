#include "app/quadlift.h"

namespace quadlift {

cv::Mat Quadlift::page_with_outlines(const PanelLook& look) const {
    cv::Mat canvas = adjusted_image.clone();
    draw_panel_outlines(canvas, panels, look, mark_scale());
    return canvas;
}

void Quadlift::draw_current_selection() {
    cv::Mat canvas = selection_image.clone();
    const MarkScale scale = mark_scale();
    draw_panel_outlines(canvas, panels, added_look, scale);
    draw_corner_marks(canvas, current_points, scale);
    display_image(canvas);
}

void Quadlift::highlight_panel(std::size_t panel_index) {
    if (panel_index >= panels.size()) return;
    cv::Mat canvas = adjusted_image.clone();
    draw_panel_outlines(canvas, panels, [&](std::size_t i) { return highlight_look(i == panel_index); },
                        mark_scale());
    display_image(canvas);
    set_status(QStringLiteral("Panel %1 highlighted").arg(panel_index + 1));
}

}  // namespace quadlift
