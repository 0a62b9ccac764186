#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QHash>

#include "timing/timing_sheet.h"

namespace quadlift {

class PanelPictures;

// The animatic's panels as rows of a table: picture, number, page, hold, name.
class AnimaticRows : public QAbstractTableModel {
public:
    enum Column { picture_column, number_column, page_column, hold_column, name_column, column_count };

    AnimaticRows(const PanelPictures& thumbnails, QObject* parent);

    void set_sheet(TimingSheet sheet, const std::vector<QString>& page_paths);
    const TimingSheet& sheet() const { return sheet_; }
    QString picture_key(int row) const;
    // "Panel 12, page03.jpg, hold 2 seconds 12 frames, panel_012".
    QString spoken(int row) const;
    void picture_made(const QString& key);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // A name typed in place; holds go through the hold field.
    std::function<void(int row, const QString& name)> on_name;

private:
    const PanelPictures& thumbnails_;
    TimingSheet sheet_;
    std::vector<QString> paths_;  // of the pages, by page index
    QMultiHash<QString, int> rows_of_picture_;
};

}  // namespace quadlift
