#include "storyboard/page_state.h"

namespace quadlift {

QString panel_count_text(std::size_t count) {
    return count == 1 ? QStringLiteral("1 panel") : QStringLiteral("%1 panels").arg(count);
}

QString page_state_text(const StoryPage& page) {
    if (page.unreadable) return QStringLiteral("cannot read: %1").arg(*page.unreadable);
    if (page.panels.empty() && !page.checked && page.corners.empty()) {
        if (page.search == Search::pending) return QStringLiteral("finding…");
        if (page.search == Search::done) return QStringLiteral("no panels found");
    }
    return QStringLiteral("%1 · %2").arg(panel_count_text(page.panels.size()),
                                         page.checked ? QStringLiteral("checked") : QStringLiteral("not checked"));
}

QString page_accessible_name(const StoryPage& page, int index, int count) {
    return QStringLiteral("Page %1 of %2, %3, %4")
        .arg(index + 1)
        .arg(count)
        .arg(page.name, page_state_text(page).replace(QStringLiteral(" · "), QStringLiteral(", ")));
}

}  // namespace quadlift
