#include "ResultSetModel.h"

void ResultSetModel::setResultSet(const ResultSet &rows)
{
    beginResetModel();
    m_rows = rows;
    m_captions.clear();
    endResetModel();
}

void ResultSetModel::clear()
{
    setResultSet(ResultSet());
}

void ResultSetModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ResultSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.recordCount();
}

int ResultSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant ResultSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return ResultSet::toText(m_rows.row(index.row()).value(index.column()));
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < m_captions.size())
        return m_captions.at(section);
    return m_rows.columns().value(section);
}

Qt::ItemFlags ResultSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
