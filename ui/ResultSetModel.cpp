/*
 * Presents a ResultSet as a flat, read-only Qt table that grows page by page. setResultSet()
 * replaces the rows and drops the captions and any paging callback, so setCaptions() and
 * setNextPage() must follow it. The view's canFetchMore and fetchMore then pull further pages
 * through the callback and append them.
 */
#include "ResultSetModel.h"

void ResultSetModel::setResultSet(const ResultSet &rows)
{
    // begin/endResetModel make attached views drop every index before the rows change underneath
    // them.
    beginResetModel();
    m_rows = rows;
    m_captions.clear();
    m_nextPage = nullptr;
    endResetModel();
}

void ResultSetModel::clear()
{
    setResultSet(ResultSet());
}

void ResultSetModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // With no columns there is no valid section range to announce.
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

void ResultSetModel::setNextPage(NextPage nextPage, int pageRows)
{
    // A first page that was not full was the whole list.
    m_nextPage = m_rows.recordCount() < pageRows ? nullptr : std::move(nextPage);
    // Example: with pageRows 50, a first page of 50 rows keeps paging armed, while one of 37 rows
    // clears it.
    m_pageRows = pageRows;
}

bool ResultSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_nextPage != nullptr;
}

void ResultSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Taken first: the page may show a message, whose event loop may ask for more again.
    NextPage nextPage = std::move(m_nextPage);
    m_nextPage = nullptr;
    const ResultSet page = nextPage(m_rows.recordCount());
    // An empty page, or one whose columns differ from the held ones, is not appended, so every row
    // keeps the same columns.
    if (page.recordCount() > 0 && page.columns() == m_rows.columns()) {
        beginInsertRows({}, m_rows.recordCount(), m_rows.recordCount() + page.recordCount() - 1);
        m_rows.append(page);
        endInsertRows();
    }
    // A page of at least m_pageRows rows re-arms the callback. A shorter or empty page leaves it
    // null, so canFetchMore turns false.
    if (page.recordCount() >= m_pageRows)
        m_nextPage = std::move(nextPage);
}
