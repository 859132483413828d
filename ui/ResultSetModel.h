#pragma once

#include "ResultSet.h"

#include <QAbstractTableModel>
#include <functional>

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

    // Where the rows after the first ones come from, for a list fetched a page at a time: called with
    // the number of rows held when the view reaches the end, it gives the next page; a page shorter
    // than pageRows is the last. setResultSet() ends it.
    using NextPage = std::function<ResultSet(int held)>;
    void setNextPage(NextPage nextPage, int pageRows);

    const ResultSet &resultSet() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    NextPage m_nextPage;
    int m_pageRows = 0;
    ResultSet m_rows;
    QStringList m_captions;
};
