/*
 * Shows the panel rows and steers typing and play keys to the right place. A key press is offered
 * to on_play_key first, then, if it types a visible character, to the current row's hold field,
 * and last to the table's usual handling. edit_hold and chosen_rows let the owner open a hold
 * field and learn which rows an edit is meant for.
 */
#include "timing/timing_table.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>

#include "timing/animatic_rows.h"

namespace quadlift {

TimingTable::TimingTable(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("animatic_rows"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                   QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setIconSize(QSize(96, 64));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(68);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
    setAccessibleName(QStringLiteral("Panels"));
    setAccessibleDescription(QStringLiteral("Every panel in export order. Type a hold and press Return for the next; "
                                            "select several to give them one hold"));
}

void TimingTable::edit_hold(int row) {
    // A row past the end does nothing, so a caller can ask for the next row after the last one.
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    const QModelIndex at = model()->index(row, AnimaticRows::hold_column);
    setCurrentIndex(at);
    edit(at);
}

std::vector<int> TimingTable::chosen_rows() const {
    std::vector<int> rows;
    // There is no selection model until a model is set.
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // selectedRows() promises no order, and callers are told the rows come in order.
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && currentIndex().isValid()) rows.push_back(currentIndex().row());
    return rows;
}

void TimingTable::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int key = event->key();
    // A play key the handler declines falls through to the steps below. Shift is not among the
    // modifiers tested, so shifted keys count as plain.
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home) &&
        on_play_key && on_play_key(key))
        return;
    const QString text = event->text();
    // A typed hold goes to the hold field, the selection kept for it.
    if (plain && !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() && currentIndex().isValid()) {
        const QModelIndex hold = model()->index(currentIndex().row(), AnimaticRows::hold_column);
        // NoUpdate moves the current cell without touching the selection; otherwise typing over
        // several chosen rows would leave just one to receive the hold.
        selectionModel()->setCurrentIndex(hold, QItemSelectionModel::NoUpdate);
        // The event is handed on so that the key that opened the editor also reaches it as the
        // first character typed.
        if (edit(hold, QAbstractItemView::AnyKeyPressed, event)) return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace quadlift
