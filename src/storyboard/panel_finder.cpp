/*
 * Keeps one replaceable finder for all callers, made on first use.
 */
#include "storyboard/panel_finder.h"

namespace quadlift {

PanelFinder& window_finder() {
    static PanelFinder finder = find_panels_with_confidence;
    return finder;
}

}  // namespace quadlift
