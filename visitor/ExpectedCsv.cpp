/*
 * Turns the bytes of an expected-visitors file into checked ExpectedVisit rows plus reasons for
 * refused rows. read runs the steps in order: decode picks UTF-8 or Windows-1252, separatorOf
 * picks the separator from the header line, splitRecords breaks the text into records, the header
 * maps file columns onto the Column order, and a RowChecker checks each data row. File-level
 * faults fill Reading::refused and stop at once, while row faults go to Reading::bad with their
 * line. RowChecker keeps each day's expected keys, so a second good row for the same visitor and
 * day is refused.
 */
#include "ExpectedCsv.h"

#include "VisitFields.h"

#include <QSet>
#include <QStringDecoder>
#include <array>

namespace {
const QString kUnclosedQuote = QStringLiteral("Line %1 opens a quoted field that is never closed.");
const QString kEmptyFile = QStringLiteral("The file is empty: its first row must name the columns (%1).");
const QString kUnknownColumns = QStringLiteral("The header names columns that are not known: %1. The columns are %2.");
const QString kMissingColumns = QStringLiteral("The header lacks the columns %1.");
const QString kTwiceColumn = QStringLiteral("The header names the column %1 twice.");

const QString kFieldCount = QStringLiteral("it has %1 fields where the header has %2");
const QString kMissing = QStringLiteral("the %1 is missing");
const QString kTooLong = QStringLiteral("the %1 is longer than %2 characters");
const QString kNoDate = QStringLiteral("the date \"%1\" is not a date (day/month/year or year-month-day)");
const QString kNoTime = QStringLiteral("the time \"%1\" is not a time of day (hours:minutes)");
const QString kNoPurpose = QStringLiteral("the purpose \"%1\" is not one of %2");
const QString kNoDepartment = QStringLiteral("the department \"%1\" is not in the department master");
const QString kNoEmployee = QStringLiteral("the employee \"%1\" is not in the employee master: name the department");
const QString kTwoDepartments =
    QStringLiteral("the employee \"%1\" works in more than one department: name the department");
const QString kAlreadyExpected = QStringLiteral("%1 is already expected on %2");

// Indexes the fields list that read builds for check, and follows columnNames' order, so the two
// must change together.
enum Column { Name, Company, Mobile, Employee, Department, Purpose, Date, Time, Note, ColumnCount };

// Windows-1252 where it differs from Latin-1: 0x80 to 0x9F. The five bytes it leaves undefined keep
// their Latin-1 control characters.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up become the character of the same value, and 0x80 to 0x9F are
// looked up at b - 0x80, so byte 0x80 reads entry 0.
QString fromCp1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// The separator of the header row: the one of comma, semicolon and tab it holds most often outside quotes.
QChar separatorOf(const QString &text)
{
    // Only the first line counts: the loop stops at the first line break outside quotes, and each
    // quote toggles the quoted state, so separators inside a quoted title are not counted.
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tabs;
    }
    // Ties go to the comma: "Name;Company,Note" has one of each and yields a comma, and a header
    // with none of the three is read as comma-separated.
    if (semicolons > commas && semicolons >= tabs)
        return QLatin1Char(';');
    if (tabs > commas)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

QDate dateOf(const QString &text)
{
    // Forms are tried in order and the first valid parse wins; the slash form is day first, so
    // "03/04/2024" is 3 April 2024.
    static const QStringList forms = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy"),
                                      QStringLiteral("d-M-yyyy"),   QStringLiteral("d.M.yyyy"),
                                      QStringLiteral("d-MMM-yyyy"), QStringLiteral("d MMM yyyy")};
    for (const QString &form : forms) {
        const QDate d = QDate::fromString(text, form);
        if (d.isValid())
            return d;
    }
    return {};
}

std::optional<QString> timeOf(const QString &text)
{
    // Seconds are accepted but dropped: "9:05" becomes "09:05" and "14:30:59" becomes "14:30".
    for (const char *form : {"H:mm", "H:mm:ss"}) {
        const QTime t = QTime::fromString(text, QLatin1String(form));
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm"));
    }
    return std::nullopt;
}

struct RowChecker
{
    const ExpectedCsv::Masters &masters;
    // Filled lazily by keysOn. A day's set starts as what masters.keysOn reports, or empty when no
    // function is given, and grows with each good row of the file.
    QHash<QDate, QSet<QString>> expectedOn; // who is expected on a day: stored, and earlier good rows

    QSet<QString> &keysOn(const QDate &day)
    {
        auto it = expectedOn.find(day);
        if (it == expectedOn.end()) {
            QSet<QString> keys;
            if (masters.keysOn)
                for (const QString &k : masters.keysOn(day))
                    keys.insert(k);
            it = expectedOn.insert(day, keys);
        }
        return *it;
    }

    // The visit of a row, or every reason the row is refused.
    QStringList check(const QStringList &fields, ExpectedVisit &v)
    {
        QStringList why;
        // Columns the file lacks were left empty by read, so a field is its trimmed text or an
        // empty string.
        const auto field = [&fields](Column c) { return fields.value(c).trimmed(); };
        // A value that is too long is kept and its reason added, so check goes on and can report
        // further reasons for the same row.
        const auto limited = [&why](const QString &text, const char *what, int length) {
            if (text.size() > length)
                why << kTooLong.arg(QLatin1String(what)).arg(length);
            return text;
        };
        v.name = limited(field(Name), "name", ExpectedVisit::NameLength);
        if (v.name.isEmpty())
            why << kMissing.arg(QStringLiteral("name"));
        v.company = limited(field(Company), "company", ExpectedVisit::CompanyLength);
        v.mobile = limited(field(Mobile), "mobile number", ExpectedVisit::MobileLength);
        v.employee = limited(field(Employee), "employee", ExpectedVisit::EmployeeLength);
        v.note = limited(field(Note), "note", ExpectedVisit::NoteLength);

        const QString date = field(Date);
        if (date.isEmpty())
            why << kMissing.arg(QStringLiteral("date"));
        else if (!(v.date = dateOf(date)).isValid())
            why << kNoDate.arg(date);
        const QString time = field(Time);
        if (!time.isEmpty()) {
            if (const std::optional<QString> t = timeOf(time))
                v.time = *t;
            else
                why << kNoTime.arg(time);
        }

        const QString purpose = field(Purpose);
        // A row without a purpose takes the first known one. A named purpose matches
        // case-insensitively and is stored in the list's own spelling.
        v.purpose = VisitFields::purposes().first();
        if (!purpose.isEmpty()) {
            const QStringList known = VisitFields::purposes();
            const auto at = std::find_if(known.begin(), known.end(), [&purpose](const QString &p) {
                return p.compare(purpose, Qt::CaseInsensitive) == 0;
            });
            if (at == known.end())
                why << kNoPurpose.arg(purpose, known.join(QStringLiteral(", ")));
            else
                v.purpose = *at;
        }

        // The department as the master spells it, or the employee's own when none is named.
        const QString department = field(Department);
        // Without an employee the department is not looked at. When a department is named, only
        // the department must exist, matched in any case, and the employee is not checked against
        // it.
        if (v.employee.isEmpty()) {
            why << kMissing.arg(QStringLiteral("employee"));
        } else if (!department.isEmpty()) {
            const auto found = masters.departments.constFind(department.toLower());
            if (found == masters.departments.constEnd())
                why << kNoDepartment.arg(department);
            else
                v.department = *found;
        } else {
            const QStringList of = masters.employees.values(v.employee.toLower());
            if (of.isEmpty())
                why << kNoEmployee.arg(v.employee);
            else if (QSet<QString>(of.begin(), of.end()).size() > 1)
                why << kTwoDepartments.arg(v.employee);
            else
                v.department = of.first();
        }

        // Announced twice, in the file or before: the second would be a second arrival to wait for.
        if (why.isEmpty()) {
            // The key is added only once the row is good, so a refused row never blocks a later
            // row for the same visitor and day.
            QSet<QString> &keys = keysOn(v.date);
            const QString key = ExpectedQueries::keyOf(v.name, v.mobile);
            if (keys.contains(key))
                why << kAlreadyExpected.arg(v.name, v.date.toString(QStringLiteral("dd/MM/yyyy")));
            else
                keys.insert(key);
        }
        return why;
    }
};

} // namespace

namespace ExpectedCsv {

QStringList columnNames()
{
    return {QStringLiteral("Name"),     QStringLiteral("Company"),    QStringLiteral("Mobile"),
            QStringLiteral("Employee"), QStringLiteral("Department"), QStringLiteral("Purpose"),
            QStringLiteral("Date"),     QStringLiteral("Time"),       QStringLiteral("Note")};
}

QStringList requiredColumns()
{
    return {QStringLiteral("Name"), QStringLiteral("Employee"), QStringLiteral("Date")};
}

QByteArray templateFile()
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + columnNames().join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Stateless, with the whole array decoded in one call. Any invalid sequence sets hasError and
    // sends the whole file to Windows-1252, rather than replacing single characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

bool splitRecords(const QString &text, QChar separator, QList<Record> &records, QString &error)
{
    // line counts breaks as they pass, and endRecord stamps the next record with the line after
    // the break. Each record therefore carries the line it begins on, even after quoted fields
    // that span lines.
    int line = 1;
    Record record{line, {}};
    QString field;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // the field began with a quote: its blanks are its own
    int quoteLine = 0;
    const auto endField = [&] {
        record.fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        records << record;
        record = Record{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (lineBreak) {
            // \r\n is one break; a lone \r too.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++line;
            if (quoted) {
                // A break inside quotes is kept as a single \n, whatever the file used, and does
                // not end the record.
                field += QLatin1Char('\n');
                continue;
            }
            endRecord();
            continue;
        }
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += c, ++i;
            else
                quoted = false;
            continue;
        }
        if (c == separator)
            endField();
        else if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
            field.clear();
        } else
            field += c;
    }
    if (quoted) {
        error = kUnclosedQuote.arg(quoteLine);
        return false;
    }
    // A file ending in a line break has already closed its last record, so no empty record is
    // added, while a final quoted empty field ("") still counts.
    if (!field.isEmpty() || !record.fields.isEmpty() || wasQuoted)
        endRecord();
    return true;
}

Reading read(const QByteArray &bytes, const Masters &masters)
{
    Reading reading;
    const QString text = decode(bytes);
    QList<Record> records;
    if (!splitRecords(text, separatorOf(text), records, reading.refused))
        return reading;
    // Rows with nothing in them are no visitors: a spreadsheet leaves them at the end.
    records.removeIf([](const Record &r) {
        return std::all_of(r.fields.begin(), r.fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); });
    });
    const QStringList names = columnNames();
    if (records.isEmpty()) {
        reading.refused = kEmptyFile.arg(names.join(QStringLiteral(", ")));
        return reading;
    }

    // Where each column of the file goes; -1 for none.
    const Record header = records.takeFirst();
    QList<int> columnOf;
    QStringList unknown;
    QSet<int> seen;
    // Titles match case-insensitively, so "name" and "NAME" both map to Name.
    const auto columnNamed = [&names](const QString &title) {
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).compare(title, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    for (const QString &title : header.fields) {
        // A column without a title is one a spreadsheet added after the last: nothing is read from it.
        const int column = columnNamed(title.trimmed());
        // Unknown titles are collected rather than refused at once, so the message can list them
        // all. Untitled columns map to -1, and several of them do not count as a repeat.
        if (column < 0 && !title.trimmed().isEmpty()) {
            unknown << QLatin1Char('"') + title.trimmed() + QLatin1Char('"');
        } else if (column >= 0 && seen.contains(column)) {
            reading.refused = kTwiceColumn.arg(names.at(column));
            return reading;
        }
        seen.insert(column);
        columnOf << column;
    }
    if (!unknown.isEmpty()) {
        reading.refused = kUnknownColumns.arg(unknown.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
        return reading;
    }
    QStringList missing;
    // An untitled column's -1 in seen never meets a requirement, because every required name maps
    // to an index of 0 or more.
    for (const QString &required : requiredColumns())
        if (!seen.contains(columnNamed(required)))
            missing << required;
    if (!missing.isEmpty()) {
        reading.refused = kMissingColumns.arg(missing.join(QStringLiteral(", ")));
        return reading;
    }

    RowChecker checker{masters, {}};
    for (const Record &r : std::as_const(records)) {
        // Each data row must have exactly as many fields as the header, untitled columns included:
        // 8 fields under a 9-column header gives "it has 8 fields where the header has 9".
        if (r.fields.size() != header.fields.size()) {
            reading.bad << BadRow{r.line, kFieldCount.arg(r.fields.size()).arg(header.fields.size())};
            continue;
        }
        // Fields are moved into Column order; columns the file lacks, and untitled ones, stay
        // empty.
        QStringList fields(ColumnCount);
        for (int i = 0; i < r.fields.size(); ++i)
            if (columnOf.at(i) >= 0)
                fields[columnOf.at(i)] = r.fields.at(i);
        ExpectedVisit v;
        const QStringList why = checker.check(fields, v);
        if (why.isEmpty())
            reading.good << v;
        else
            reading.bad << BadRow{r.line, why.join(QStringLiteral("; "))};
    }
    return reading;
}

} // namespace ExpectedCsv
