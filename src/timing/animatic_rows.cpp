/*
 * Presents a timing sheet as a table, one row for each panel, with thumbnails that arrive later.
 * `set_sheet` replaces the content and indexes the rows by picture key; `picture_made` uses that
 * index to refresh the rows a new picture belongs to, and `data` then fetches it from
 * `thumbnails_`. An edited name is passed to `on_name` and does not change the sheet here.
 */
#include "timing/animatic_rows.h"

#include "animatic/hold_notation.h"
#include "timing/panel_pictures.h"

namespace quadlift {

AnimaticRows::AnimaticRows(const PanelPictures& thumbnails, QObject* parent)
    : QAbstractTableModel(parent), thumbnails_(thumbnails) {}

void AnimaticRows::set_sheet(TimingSheet sheet, const std::vector<QString>& page_paths) {
    // Rows are the same when their number, page paths, page indexes and boxes all agree. The sizes
    // are compared first because `std::equal` with three iterators needs the second range to be at
    // least as long.
    const bool same_rows = sheet.rows.size() == sheet_.rows.size() && page_paths == paths_ &&
                           std::equal(sheet.rows.begin(), sheet.rows.end(), sheet_.rows.begin(),
                                      [](const TimingRow& a, const TimingRow& b) {
                                          return a.page == b.page && a.box == b.box;
                                      });
    // Only timing changed: the selection and a field being typed in stay as they are.
    if (same_rows) {
        sheet_ = std::move(sheet);
        // An empty sheet has no last row to name: `rowCount() - 1` would be -1.
        if (!sheet_.rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, column_count - 1));
        return;
    }
    beginResetModel();
    sheet_ = std::move(sheet);
    paths_ = page_paths;
    // Pictures come one by one in the background: each finds its rows without a walk over all of them.
    rows_of_picture_.clear();
    for (int row = 0; row < rowCount(); ++row) rows_of_picture_.insert(picture_key(row), row);
    endResetModel();
}

QString AnimaticRows::picture_key(int row) const {
    // `r.page` is an index into `paths_`, so the sheet and the paths must be set together; `at`
    // throws if they do not match.
    const TimingRow& r = sheet_.rows.at(static_cast<std::size_t>(row));
    return PanelPictures::key_of(paths_.at(static_cast<std::size_t>(r.page)), r.box);
}

QString AnimaticRows::spoken(int row) const {
    const auto at = static_cast<std::size_t>(row);
    // The three texts go in with one `arg` call, so a page name that contains "%3" is not taken
    // for a place to fill.
    return QStringLiteral("Panel %1, %2, hold %3, %4")
        .arg(sheet_.number(at))
        .arg(sheet_.rows[at].page_name,
             QString::fromStdString(hold_spoken(sheet_.hold(at), sheet_.rate)), sheet_.name(at));
}

void AnimaticRows::picture_made(const QString& key) {
    // Several rows may show the same picture; entries with equal keys lie next to each other, so
    // the walk stops at the first other key. An unknown key changes nothing.
    for (auto at = rows_of_picture_.find(key); at != rows_of_picture_.end() && at.key() == key; ++at)
        emit dataChanged(index(*at, picture_column), index(*at, picture_column));
}

int AnimaticRows::rowCount(const QModelIndex& parent) const {
    // The table is flat: Qt asks with a valid parent for the children of a cell, and there are
    // none.
    return parent.isValid() ? 0 : static_cast<int>(sheet_.rows.size());
}

int AnimaticRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : column_count; }

QVariant AnimaticRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Answered for every column, so a screen reader hears the whole row whichever cell has the
    // focus.
    if (role == Qt::AccessibleTextRole) return spoken(index.row());
    if (role == Qt::DecorationRole && index.column() == picture_column) {
        const QImage picture = thumbnails_.find(picture_key(index.row()));
        // A picture not made yet gives an empty value; `picture_made` has the view ask again.
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    if (role == Qt::TextAlignmentRole && (index.column() == number_column || index.column() == hold_column))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Editing starts from the same text that is displayed.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case number_column: return static_cast<qlonglong>(sheet_.number(row));
    case page_column: return sheet_.rows[row].page_name;
    case hold_column: return QString::fromStdString(hold_text(sheet_.hold(row), sheet_.rate));
    case name_column: return sheet_.name(row);
    default: return {};
    }
}

QVariant AnimaticRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Must stay in the order of the column numbers, with one title for each column.
    static const char* titles[] = {"Panel", "No.", "Page", "Hold", "Name"};
    return section >= 0 && section < column_count ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags AnimaticRows::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == hold_column || index.column() == name_column) flags |= Qt::ItemIsEditable;
    return flags;
}

bool AnimaticRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Returning false tells the view that nothing was taken, also when no `on_name` is set.
    if (role != Qt::EditRole || index.column() != name_column || !on_name) return false;
    on_name(index.row(), value.toString());
    return true;
}

}  // namespace quadlift
