#pragma once

#include "ResultSet.h"

#include <QAbstractTableModel>

// A read-only table over a fetched result set, for the grids that list records to pick from.
// Columns are headed by their captions when set, otherwise by the column names.
class ResultSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResultSet(const ResultSet &rows);
    void clear();
    void setCaptions(const QStringList &captions);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    ResultSet m_rows;
    QStringList m_captions;
};
