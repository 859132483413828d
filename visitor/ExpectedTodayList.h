#pragma once

#include "ExpectedVisits.h"

#include <QTableView>

class QStandardItemModel;

// Today's expected visitors who have not arrived yet, by expected time; those whose time has passed
// are marked late.
class ExpectedTodayList : public QTableView
{
    Q_OBJECT

public:
    enum Column { Expected, Name, Company, Mobile, Meets, Department, Purpose, Status, ColumnCount };

    explicit ExpectedTodayList(QWidget *parent = nullptr);

    void setVisits(const QList<ExpectedVisit> &visits, const QDateTime &now);
    int lateCount() const { return m_late; }

private:
    QStandardItemModel *m_model;
    int m_late = 0;
};
