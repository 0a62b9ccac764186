/*
 * Lays the pages' panels out as one list of rows and works out timing changes without applying
 * them. sheet_of builds the rows, whose holds stay at their page's rate until hold() converts
 * them. The holds_set, name_set and rate_set functions return each touched page's timing before
 * and after, leaving the pages they were given as they are.
 */
#include "timing/timing_sheet.h"

#include <numeric>

#include "export/numbering.h"

namespace quadlift {

std::int64_t TimingSheet::hold(std::size_t row) const {
    const TimingRow& r = rows.at(row);
    // A panel without a hold takes the default as it stands, since that is already at the sheet's
    // rate.
    if (!r.timing.hold) return default_hold;
    return r.page_rate == rate ? *r.timing.hold : hold_at_rate(*r.timing.hold, r.page_rate, rate);
}

std::vector<std::int64_t> TimingSheet::holds() const {
    std::vector<std::int64_t> all;
    all.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) all.push_back(hold(i));
    return all;
}

std::int64_t TimingSheet::running() const {
    const auto all = holds();
    return std::accumulate(all.begin(), all.end(), std::int64_t{0});
}

QString TimingSheet::default_name(std::size_t row) const {
    // Takes the last four characters off the exported file's name, so this count has to match the
    // length of the ending panel_file_name gives.
    return QString::fromStdString(panel_file_name(base_name.toStdString(), number(row))).chopped(4);
}

QString TimingSheet::name(std::size_t row) const {
    const std::string& given = rows.at(row).timing.name;
    return given.empty() ? default_name(row) : QString::fromStdString(given);
}

TimingSheet sheet_of(const std::vector<TimedPage>& pages, FrameRate rate, std::int64_t default_hold,
                     const QString& base_name, std::int64_t first_number) {
    // Rows go page by page and panel by panel; a row's place in this order is what number() counts
    // from.
    TimingSheet sheet{rate, default_hold, base_name, first_number, {}};
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (std::size_t i = 0; i < pages[p].panels.size(); ++i)
            sheet.rows.push_back(TimingRow{static_cast<int>(p), static_cast<int>(i), pages[p].name,
                                           pages[p].panels[i].timing, pages[p].rate, pages[p].panels[i].box});
    return sheet;
}

namespace {

PageTiming timing_of(const TimedPage& page) {
    PageTiming timing{page.rate, {}};
    for (const Panel& panel : page.panels) timing.timings.push_back(panel.timing);
    return timing;
}

PageTiming at_rate(PageTiming timing, FrameRate rate) {
    if (timing.rate == rate) return timing;
    // Panels without a hold stay without one, so they go on following the default.
    for (PanelTiming& panel : timing.timings)
        if (panel.hold) panel.hold = hold_at_rate(*panel.hold, timing.rate, rate);
    timing.rate = rate;
    return timing;
}

// The change of each page the rows are on, `edit` applied to each row's panel.
template <typename Edit>
TimingChanges rows_changed(const std::vector<TimedPage>& pages, const TimingSheet& sheet,
                           const std::vector<std::size_t>& rows, bool to_sheet_rate, Edit edit) {
    // Rows are gathered by page: rows for panels 0 and 3 of page 2 give one entry holding both
    // edits.
    TimingChanges changes;
    for (std::size_t row : rows) {
        const TimingRow& r = sheet.rows.at(row);
        // The sheet may be older than the pages, so rows whose page or panel is out of range are
        // passed over.
        if (r.page < 0 || r.page >= static_cast<int>(pages.size())) continue;
        const TimedPage& page = pages[static_cast<std::size_t>(r.page)];
        if (r.panel >= static_cast<int>(page.panels.size())) continue;
        auto [at, added] = changes.try_emplace(r.page);
        // Both states are taken at the first row met on a page; later rows edit the same `after`,
        // so earlier edits are kept.
        if (added) {
            at->second.before = timing_of(page);
            at->second.after = to_sheet_rate ? at_rate(at->second.before, sheet.rate) : at->second.before;
        }
        edit(at->second.after.timings[static_cast<std::size_t>(r.panel)]);
    }
    // Pages left as they were are dropped, so an edit that changes nothing returns an empty map.
    // The rate is compared too, so a page that only changed rate stays in.
    std::erase_if(changes, [](const auto& change) { return change.second.before == change.second.after; });
    return changes;
}

}  // namespace

TimingChanges holds_set(const std::vector<TimedPage>& pages, const TimingSheet& sheet,
                        const std::vector<std::size_t>& rows, std::int64_t frames) {
    // The page must be at the sheet's rate before the edit, because `frames` is counted at that
    // rate and a page has one rate for all its holds.
    return rows_changed(pages, sheet, rows, true, [frames](PanelTiming& timing) { timing.hold = frames; });
}

TimingChanges name_set(const std::vector<TimedPage>& pages, const TimingSheet& sheet, std::size_t row,
                       const std::string& name) {
    // The file's own name is no name of its own: the panel keeps following its number.
    const std::string kept = QString::fromStdString(name).trimmed() == sheet.default_name(row) ? std::string() : name;
    // A name does not depend on the rate, so the page's rate and its other holds stay untouched.
    return rows_changed(pages, sheet, {row}, false, [&kept](PanelTiming& timing) { timing.name = kept; });
}

TimingChanges rate_set(const std::vector<TimedPage>& pages, FrameRate rate) {
    TimingChanges changes;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Pages without panels have no holds to convert and get no entry, whatever their rate.
        if (pages[p].panels.empty() || pages[p].rate == rate) continue;
        const PageTiming before = timing_of(pages[p]);
        changes[static_cast<int>(p)] = {before, at_rate(before, rate)};
    }
    return changes;
}

}  // namespace quadlift
