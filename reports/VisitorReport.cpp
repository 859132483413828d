/*
 * Turns visit rows into a workbook in two phases. Builder::add reads each batch, works out a sort
 * key from the visit's date and the day's counter, and hands the sixteen cell values to the
 * workbook, keeping only the small Kept handles it returns. finish then sorts the visits by that
 * key and writes the handles onto sheets, starting a new sheet with the title and headings
 * whenever one fills. build runs both phases on a single result set.
 */
#include "VisitorReport.h"

#include "VisitId.h"

#include "WorkbookWriter.h"

#include <algorithm>

namespace VisitorReport {

namespace {
constexpr int kColumns = Builder::Columns;
// Visit::cells is declared as quint32, so this check makes sure each cell can hold a Kept handle.
static_assert(std::is_same_v<WorkbookWriter::Kept, quint32>);
// Rows 0 to 2 hold the organisation's name, a blank row and the headings.
constexpr int kFirstVisitRow = 3; // row 4 of the sheet
const int kWidths[kColumns] = {12, 22, 22, 11, 14, 22, 20, 12, 8, 8, 20, 14, 24, 30, 14, 30};

// Digits written straight into the text: a report writes two times and a date for every visit, and
// a format string costs many times more.
void putDigits(QChar *out, int value, int count)
{
    // Fills from the right, so 7 with count 2 gives "07". Digits that do not fit in count are
    // dropped.
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
}

QString timeText(const QVariant &v)
{
    const QDateTime t = ResultSet::toDateTime(v);
    if (!t.isValid())
        return {};
    // The text is filled with colons first, so after the hour goes in at 0-1 and the minute at
    // 3-4, only the middle colon is left: 9:05 gives "09:05".
    QString text(5, u':');
    putDigits(text.data(), t.time().hour(), 2);
    putDigits(text.data() + 3, t.time().minute(), 2);
    return text;
}

QVariant dayText(const QDate &day)
{
    if (!day.isValid())
        return {};
    // putDigits writes exactly four year digits, so a year outside 1000-9999 takes the slower
    // formatted path.
    if (day.year() < 1000 || day.year() > 9999)
        return day.toString(QStringLiteral("dd-MM-yyyy"));
    QString text(10, u'-');
    putDigits(text.data(), day.day(), 2);
    putDigits(text.data() + 3, day.month(), 2);
    putDigits(text.data() + 6, day.year(), 4);
    return text;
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
    return {
        rows.value(0),
        rows.value(QStringLiteral("VName")),
        rows.value(QStringLiteral("CompanyName")),
        dayText(ResultSet::toDate(rows.value(1))),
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

void Builder::add(const ResultSet &batch)
{
    // A copy is taken because moveFirst and moveNext move the cursor, and batch is const.
    ResultSet rows = batch;
    m_visits.reserve(m_visits.size() + rows.recordCount());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Oldest first by visit date and the day's counter: V0112262 before V01122610.
        const QString vid = rows.text(QStringLiteral("VID"));
        const std::optional<VisitId> id = VisitId::parse(vid);
        QDate day = rows.date(QStringLiteral("ddate"));
        // When ddate is missing or not a valid date, the day comes from the visit ID.
        if (!day.isValid() && id)
            day = id->day();
        Visit visit;
        // Multiplying the Julian day by MaximumCounter+1 means every counter in range sorts before
        // the next day's visits. A row with neither a date nor an ID gets key 0 plus its counter,
        // so it sorts first.
        visit.order = (day.isValid() ? qint64(day.toJulianDay()) * (VisitId::MaximumCounter + 1) : 0)
                      + (id ? id->counter() : 0);
        const QVariantList values = cells(rows);
        // Only the handles are held here; the values themselves live in the workbook.
        for (int c = 0; c < kColumns; ++c)
            visit.cells[c] = m_book.keep(values.at(c));
        m_visits.append(visit);
    }
}

void Builder::finish(const std::function<void(int)> &progress)
{
    // A stable sort keeps visits with equal keys in the order they were read.
    std::stable_sort(m_visits.begin(), m_visits.end(),
                     [](const Visit &a, const Visit &b) { return a.order < b.order; });
    int sheet = -1;
    int sheets = 0;
    int row = 0;
    int written = 0;
    for (const Visit &visit : std::as_const(m_visits)) {
        // row reaching MaxRows means the current sheet has no room left.
        if (sheet < 0 || row == WorkbookWriter::MaxRows) {
            sheet = startSheet(m_book, ++sheets, m_organisation);
            row = kFirstVisitRow;
        }
        for (int c = 0; c < kColumns; ++c)
            m_book.setKeptCell(sheet, row, c, visit.cells[c]);
        ++row;
        if (progress && ++written % 500 == 0)
            progress(written);
    }
    // Frees the visits, so a second call to finish writes nothing more.
    m_visits = {};
}

void build(WorkbookWriter &book, const ResultSet &rows, const QString &organisation,
           const std::function<void(int)> &progress)
{
    Builder builder(book, organisation);
    builder.add(rows);
    builder.finish(progress);
}

} // namespace VisitorReport
