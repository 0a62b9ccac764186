#pragma once

#include <functional>
#include <optional>

#include <QStyledItemDelegate>

#include "animatic/frame_rate.h"

class QLineEdit;

namespace quadlift {

// The hold typed in place, as on a sheet: Return keeps it and goes on to the
// next panel; Up and Down change it by a frame, as a spin box does.
class HoldField : public QStyledItemDelegate {
public:
    explicit HoldField(QObject* parent);

    // Takes the typed hold for the rows it stands for: nothing when kept, else why it was refused.
    std::function<std::optional<QString>(const QString& text, QWidget* field)> on_hold;
    // After Return kept a hold.
    std::function<void()> on_kept;
    std::function<FrameRate()> rate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool is_hold_field(QObject* editor) const;
    void step(QLineEdit* field, int by) const;
};

}  // namespace quadlift
