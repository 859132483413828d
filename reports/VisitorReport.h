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

// Writes the rows (those of visitortemp) into the workbook. progress, when given, hears how many
// visits have been written.
void build(WorkbookWriter &book, ResultSet rows, const QString &organisation,
           const std::function<void(int)> &progress = {});

} // namespace VisitorReport
