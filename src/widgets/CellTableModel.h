// A read-only table model whose rows and columns never change: a subclass supplies each
// cell's text, whether it is greyed and the column headings; Redraw() tells the views to
// fetch every cell again.
#pragma once

#include <QAbstractTableModel>

namespace kwidgets {

class CellTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CellTableModel(int rows, int columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // Notifies every cell; rows and columns stay, so the views keep their selection.
    void Redraw();

    virtual QString CellText(int row, int col) const = 0;
    virtual bool CellGreyed(int row, int col) const = 0;
    virtual QString Heading(int col) const = 0;

private:
    int rows_;
    int columns_;
};

}  // namespace kwidgets
