/*
 * Builds the one-line texts that describe a page from the fields of its StoryPage, without
 * changing it. An unreadable page gives its reason alone. Otherwise the text is the search state
 * or the panel count, followed by the finder's doubts and a note on unused marks, each part led by
 * " · ". The accessible name reuses that text with commas in place of the dots.
 */
#include "storyboard/page_state.h"

#include "shapes/unsure_panels.h"

namespace quadlift {

namespace {

// What became of the page's saved marks, when they were not used.
QString marks_note(const StoryPage& page) {
    if (page.changed_since_saved) return QStringLiteral(" · page changed since its marks were saved");
    if (page.marks_problem) return QStringLiteral(" · its saved marks cannot be read");
    return {};
}

// What the finder asks the user to look at, until the page is checked.
QString doubts(const StoryPage& page) {
    if (page.checked) return {};
    QString text;
    if (const std::size_t unsure = unsure_count(page.panels); unsure > 0)
        text += QStringLiteral(" · %1 unsure").arg(unsure);
    if (page.may_miss) text += QStringLiteral(" · may miss a panel");
    return text;
}

}  // namespace

QString panel_count_text(std::size_t count) {
    return count == 1 ? QStringLiteral("1 panel") : QStringLiteral("%1 panels").arg(count);
}

QString page_state_text(const StoryPage& page) {
    if (page.unreadable) return QStringLiteral("cannot read: %1").arg(*page.unreadable);
    // Only an untouched page speaks of the search. A stopped search falls through to "0 panels ·
    // not checked".
    if (page.panels.empty() && !page.checked && page.corners.empty() && !page.restored) {
        if (page.search == Search::pending) return QStringLiteral("finding…") + marks_note(page);
        if (page.search == Search::done) return QStringLiteral("no panels found") + marks_note(page);
    }
    QString state = QStringLiteral("%1 · %2").arg(panel_count_text(page.panels.size()),
                                                  page.checked ? QStringLiteral("checked") : QStringLiteral("not checked"));
    return state + doubts(page) + marks_note(page);
}

QString page_accessible_name(const StoryPage& page, int index, int count) {
    // Name and state go in through one arg call, so a file name holding "%4" stays as it is.
    return QStringLiteral("Page %1 of %2, %3, %4")
        .arg(index + 1)
        .arg(count)
        .arg(page.name, page_state_text(page).replace(QStringLiteral(" · "), QStringLiteral(", ")));
}

}  // namespace quadlift
