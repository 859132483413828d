#pragma once

#include "ResultSet.h"

#include <QStringList>
#include <functional>

class WorkbookWriter;

// The visitor report as a workbook: the organisation's name in B1, the headings in row 3, then one
// row a visit in ascending visitor ID. A sheet holds as many visits as its rows allow; the rest go
// on further sheets, each with the name and the headings again.
namespace VisitorReport {

QStringList headings();
// The sixteen cells of the visit at the current row of rows (of visitortemp), in the headings' order.
QVariantList cells(const ResultSet &rows);
// The width of each column in characters.
QList<int> columnWidths();

// The visits per sheet: every row but the three of the title and the headings.
int visitsPerSheet();

// Builds the report from the rows (those of visitortemp) as they are read, a batch at a time: each
// visit is kept as its cells' entries in the workbook, a few bytes a cell, until every visit has been
// read and they can be put in order, so the rows read are never all held at once.
class Builder
{
public:
    static constexpr int Columns = 16;
    Builder(WorkbookWriter &book, const QString &organisation) : m_book(book), m_organisation(organisation) {}

    void add(const ResultSet &rows);
    int visits() const { return int(m_visits.size()); }
    // Places the visits on the sheets. progress, when given, hears how many have been placed.
    void finish(const std::function<void(int)> &progress = {});

private:
    struct Visit
    {
        qint64 order; // visit date and the day's counter
        quint32 cells[Columns]; // kept in the workbook (WorkbookWriter::Kept)
    };
    WorkbookWriter &m_book;
    QString m_organisation;
    QList<Visit> m_visits;
};

// Writes the rows (those of visitortemp) into the workbook. progress, when given, hears how many
// visits have been written.
void build(WorkbookWriter &book, const ResultSet &rows, const QString &organisation,
           const std::function<void(int)> &progress = {});

} // namespace VisitorReport
