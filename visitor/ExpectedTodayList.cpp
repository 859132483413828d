/*
 * Shows the expected visitors it is handed in a read-only table, one row per visit, and counts
 * those already late. Each setVisits call clears and refills the model, judging lateness against
 * the moment it is given, so lateCount() describes only the last call.
 */
#include "ExpectedTodayList.h"

#include "DeskIcons.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {
const QString kLate = QStringLiteral("Late");
}

ExpectedTodayList::ExpectedTodayList(QWidget *parent) : QTableView(parent)
{
    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Expected"), QStringLiteral("Name"), QStringLiteral("Company"), QStringLiteral("Mobile No."),
         QStringLiteral("Meets"), QStringLiteral("Department"), QStringLiteral("Purpose"), QStringLiteral("Status")});
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setIconSize(QSize(18, 18));
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void ExpectedTodayList::setVisits(const QList<ExpectedVisit> &visits, const QDateTime &now)
{
    m_model->removeRows(0, m_model->rowCount());
    m_late = 0;
    for (const ExpectedVisit &v : visits) {
        // One moment serves the whole list: a visit due at 09:30 is late for a now of 10:00 and
        // not for 09:00.
        const bool late = v.late(now);
        m_late += late ? 1 : 0;
        QList<QStandardItem *> cells;
        // The texts follow the Column order; the last one, Status, holds the word only for a late
        // visit.
        for (const QString &text :
             {v.time, v.name, v.company, v.mobile, v.employee, v.department, v.purpose, late ? kLate : QString()})
            cells << new QStandardItem(text);
        // The word says it; the mark draws the eye.
        if (late)
            cells.at(Status)->setIcon(overstayIcon());
        m_model->appendRow(cells);
    }
    resizeColumnsToContents();
}
