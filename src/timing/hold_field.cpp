/*
 * Edits a table's hold and name cells in place. createEditor tags each line edit with an object
 * name chosen by column, and the later steps go by that tag. A name follows the base delegate into
 * the model, but a hold's text goes to on_hold, which decides whether it is kept. Key presses pass
 * through eventFilter, which steps a hold or tries to commit it before the base class sees the
 * key.
 */
#include "timing/hold_field.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "animatic/hold_notation.h"
#include "timing/animatic_rows.h"

namespace quadlift {

HoldField::HoldField(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* HoldField::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* field = qobject_cast<QLineEdit*>(editor);
    // An editor that is no line edit goes back untagged, so the other methods give it the base
    // delegate's treatment.
    if (!field) return editor;
    if (index.column() == AnimaticRows::hold_column) {
        field->setObjectName(QStringLiteral("hold_field"));
        field->setAccessibleName(QStringLiteral("Hold of panel %1").arg(index.row() + 1));
        field->setAccessibleDescription(QStringLiteral("Seconds+frames as 3+12, or 2.5s, 60f, 00:00:02:12. Return "
                                                       "keeps it and goes to the next panel; Up and Down change it "
                                                       "by a frame"));
    } else {
        field->setObjectName(QStringLiteral("name_field"));
        field->setAccessibleName(QStringLiteral("Name of panel %1").arg(index.row() + 1));
        field->setAccessibleDescription(QStringLiteral("The clip's name in an editor; empty for the file's name"));
    }
    return editor;
}

void HoldField::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    // Ready to type over, as a sheet's next entry is.
    if (auto* field = qobject_cast<QLineEdit*>(editor)) field->selectAll();
}

void HoldField::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (!is_hold_field(editor)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Leaving the field keeps a hold that reads; one that does not is dropped.
    if (on_hold) on_hold(static_cast<QLineEdit*>(editor)->text(), nullptr);
}

bool HoldField::is_hold_field(QObject* editor) const {
    return editor && editor->objectName() == QLatin1String("hold_field");
}

// Changes only the field's text; nothing is kept until the field is committed. Text that does not
// parse is left as typed. At 24 fps, 3+12 reads as 84 frames, so Up writes 85; Down on a hold of 1
// frame stays at 1.
void HoldField::step(QLineEdit* field, int by) const {
    const FrameRate at = rate ? rate() : rate_24;
    const HoldRead read = parse_hold(field->text().toStdString(), at);
    if (!read.frames) return;
    const std::int64_t frames = std::clamp<std::int64_t>(*read.frames + by, 1, longest_hold(at));
    field->setText(QString::fromStdString(hold_text(frames, at)));
    field->selectAll();
}

bool HoldField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && is_hold_field(watched)) {
        auto* field = static_cast<QLineEdit*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(field, key == Qt::Key_Up ? 1 : -1);
            // Returning true ends the key here, so neither the line edit nor the base delegate
            // acts on it as well.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (on_hold && on_hold(field->text(), field)) return true;  // refused: the field stays to correct
            // Only closeEditor is emitted, not commitData: on_hold has already taken the text
            // above. NoHint leaves the choice of the next cell to on_kept, which runs after the
            // close.
            emit closeEditor(field, QAbstractItemDelegate::NoHint);
            if (on_kept) on_kept();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace quadlift
