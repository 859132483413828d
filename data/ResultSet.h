#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A result set fetched whole: its row count is known at once and the current row can move
// both ways. Fields are found by case-insensitive name or by zero-based position.
class ResultSet
{
public:
    ResultSet() = default;
    ResultSet(QStringList columns, QVector<QVector<QVariant>> rows);

    int recordCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    const QVector<QVariant> &row(int index) const { return m_rows.at(index); }

    // True for an empty set, and after moving past the last row.
    bool eof() const { return m_position >= recordCount(); }
    bool bof() const { return m_position < 0 || recordCount() == 0; }
    void moveFirst() { m_position = 0; }
    void moveNext();
    void movePrevious();
    int absolutePosition() const { return eof() || bof() ? 0 : m_position + 1; } // 1-based
    void setAbsolutePosition(int position);

    // Column index for a name, compared without regard to capitals; -1 when missing.
    int columnIndex(const QString &name) const;

    // Field of the current row; an invalid QVariant for a missing column or no current row.
    QVariant value(const QString &name) const;
    QVariant value(int column) const;
    bool isNull(const QString &name) const { return isNullValue(value(name)); }
    bool isNull(int column) const { return isNullValue(value(column)); }

    // Convenience readers that tolerate how each driver hands values back.
    QString text(const QString &name) const { return toText(value(name)); }
    QString text(int column) const { return toText(value(column)); }
    QDate date(const QString &name) const { return toDate(value(name)); }
    QDateTime dateTime(const QString &name) const { return toDateTime(value(name)); }
    QByteArray bytes(const QString &name) const { return value(name).toByteArray(); }

    // Adds the rows of a further page of the same statement; a set of other columns adds nothing.
    void append(const ResultSet &more);

    // Orders the rows by one column, as text without regard to capitals or by number/date.
    void sort(const QString &column, Qt::SortOrder order = Qt::AscendingOrder);
    // Puts the rows in the order of their keys, one a row, smallest first; equal keys keep their order.
    void sortByKeys(const QVector<qint64> &keys);

    static bool isNullValue(const QVariant &v);
    static QString toText(const QVariant &v);
    static QDate toDate(const QVariant &v);
    static QDateTime toDateTime(const QVariant &v);

private:
    QStringList m_columns;
    // Names already looked up and their columns: a report reads the same few names, spelled by the
    // same literals, for every one of thousands of rows. Holding each name keeps its text where it
    // is, so that the same address is the same name.
    mutable QList<std::pair<QString, int>> m_lookedUp;
    QVector<QVector<QVariant>> m_rows;
    int m_position = 0;
};
