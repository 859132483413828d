#pragma once

#include "InsideQueries.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>

// The visits without an out time, with their group and whether they overstay, as of the refresh.
class InsideModel : public QAbstractTableModel
{
public:
    enum Column { Status, Vid, Name, Company, ToMeet, Department, In, ValidUntil, Type, Card };

    struct Row
    {
        InsideVisit visit;
        bool overstay = false;
        bool pastDay = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Today's visits first, then the earlier days' ones, each group as read.
    void setRows(const QList<InsideVisit> &today, const QList<InsideVisit> &past, const QDateTime &now);

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(int row) const { return m_rows.at(row); }
    int rowOf(const QString &vid) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Qt::UserRole holds what the column sorts by.
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString timeText(const QDateTime &when) const;

    QList<Row> m_rows;
    QDate m_today;
};
