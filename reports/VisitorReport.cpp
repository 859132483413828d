#include "VisitorReport.h"

#include "WorkbookWriter.h"

namespace VisitorReport {

namespace {
constexpr int kColumns = 16;
constexpr int kFirstVisitRow = 3; // row 4 of the sheet
const int kWidths[kColumns] = {12, 22, 22, 11, 14, 22, 20, 12, 8, 8, 20, 14, 24, 30, 14, 30};

QString timeText(const QVariant &v)
{
    const QDateTime t = ResultSet::toDateTime(v);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

int startSheet(WorkbookWriter &book, int number, const QString &organisation)
{
    const int sheet = book.addSheet(QStringLiteral("Sheet%1").arg(number));
    const WorkbookWriter::Style heading{11, true, true};
    book.setCell(sheet, 0, 1, organisation, heading);
    const QStringList titles = headings();
    for (int c = 0; c < kColumns; ++c) {
        book.setCell(sheet, 2, c, titles.at(c), heading);
        book.setColumnWidth(sheet, c, kWidths[c]);
    }
    return sheet;
}
} // namespace

// Dates and times are texts in their formats, so that the sheet
// shows them exactly as written.
QVariantList cells(const ResultSet &rows)
{
    const QDate day = ResultSet::toDate(rows.value(1));
    return {
        rows.value(0),
        rows.value(QStringLiteral("VName")),
        rows.value(QStringLiteral("CompanyName")),
        day.isValid() ? QVariant(day.toString(QStringLiteral("dd-MM-yyyy"))) : QVariant(),
        rows.text(QStringLiteral("PhoneNo")),
        rows.value(QStringLiteral("EmployeeName")),
        rows.value(QStringLiteral("dept")),
        rows.value(QStringLiteral("Purpose")),
        timeText(rows.value(QStringLiteral("Intime"))),
        timeText(rows.value(QStringLiteral("Outtime"))),
        rows.text(QStringLiteral("MaterialDeclared")),
        rows.text(QStringLiteral("AccessCarNo")),
        rows.text(QStringLiteral("IDType")) + QStringLiteral(" No. ") + rows.text(QStringLiteral("IDNo")),
        rows.value(QStringLiteral("vaddress")),
        rows.value(QStringLiteral("VisitorType")),
        rows.value(QStringLiteral("remarks")),
    };
}

QList<int> columnWidths()
{
    return QList<int>(std::begin(kWidths), std::end(kWidths));
}

QStringList headings()
{
    return {QStringLiteral("Visitor ID"),
            QStringLiteral("Visitor Name"),
            QStringLiteral("Company Name"),
            QStringLiteral("Date"),
            QStringLiteral("Phone"),
            QStringLiteral("Whome To Meet"),
            QStringLiteral("Deparment Name"),
            QStringLiteral("Purpose"),
            QStringLiteral("In Time"),
            QStringLiteral("Out Time"),
            QStringLiteral("Material Declared"),
            QStringLiteral("Access Card"),
            QStringLiteral("ID Proof"),
            QStringLiteral("Address"),
            QStringLiteral("Visitor Type "),
            QStringLiteral("Remarks")};
}

int visitsPerSheet()
{
    return WorkbookWriter::MaxRows - kFirstVisitRow;
}

void build(WorkbookWriter &book, ResultSet rows, const QString &organisation, const std::function<void(int)> &progress)
{
    rows.sort(QStringLiteral("VID"));
    int sheet = -1;
    int sheets = 0;
    int row = 0;
    int written = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (sheet < 0 || row == WorkbookWriter::MaxRows) {
            sheet = startSheet(book, ++sheets, organisation);
            row = kFirstVisitRow;
        }
        const QVariantList values = cells(rows);
        for (int c = 0; c < kColumns; ++c)
            book.setCell(sheet, row, c, values.at(c));
        ++row;
        if (progress && ++written % 500 == 0)
            progress(written);
    }
}

} // namespace VisitorReport
