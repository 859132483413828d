/*
 * Reads and writes tblExpectedVisit, where each expected visit lives under a generated code and
 * its vid stays null until an arrival is linked. Every list comes from read(), which selects
 * kColumns and maps them by position, so kColumns, read's indices, valuesOf and the insert
 * placeholders must change together. update, remove and linkArrival touch only rows whose vid is
 * null; when nothing matched, a second look by code tells an arrival from a deletion.
 */
#include "ExpectedVisits.h"

#include "Database.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// No 0, 1, I or O: a code read out or typed by hand is never mistaken.
const QString kCodeLetters = QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ");
// A code is always ten characters: EV followed by eight drawn from the 32 letters of kCodeLetters.
constexpr int kCodeRandomLetters = 8;
// Rows of one insert of an import: 11 values each stays far below every server's limit of bound values.
constexpr int kRowsPerInsert = 50;

// The order is the column index read() uses, and the first ten match valuesOf; vid comes last so
// inserts can write it as a literal null.
const QString kColumns = QStringLiteral("ExpCode,ExpectedDate,ExpectedTime,VisitorName,CompanyName,Mobile,EmployeeName,"
                                        "DepartmentName,Purpose,Note,vid");

QVariantList valuesOf(const ExpectedVisit &v)
{
    return {v.code, v.date, v.time, v.name, v.company, v.mobile, v.employee, v.department, v.purpose, v.note};
}

} // namespace

// An arrived visit or one without a time is never late, and a time that does not parse as HH:mm
// counts as not late. Otherwise date and time make one moment: late once now passes 09:30 of that
// day, and a visit on an earlier day is late all day.
bool ExpectedVisit::late(const QDateTime &now) const
{
    if (arrived() || time.isEmpty())
        return false;
    const QTime at = QTime::fromString(time, QStringLiteral("HH:mm"));
    return at.isValid() && QDateTime(date, at) < now;
}

// The index is bounded by the alphabet's length, so every draw falls inside kCodeLetters.
QString ExpectedQueries::newCode()
{
    QString code = QStringLiteral("EV");
    for (int i = 0; i < kCodeRandomLetters; ++i)
        code += kCodeLetters.at(QRandomGenerator::system()->bounded(int(kCodeLetters.size())));
    return code;
}

bool ExpectedQueries::looksLikeCode(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^EV[2-9A-HJ-NP-Z]{8}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch();
}

// Trimmed and lower-cased, so " Ann " with "0712 " and "ann" with "0712" both give "ann|0712".
QString ExpectedQueries::keyOf(const QString &name, const QString &mobile)
{
    return name.trimmed().toLower() + QLatin1Char('|') + mobile.trimmed().toLower();
}

// conditionAndOrder follows "where" and holds one ? for each entry of values; maxRows is handed on
// to the query.
QList<ExpectedVisit> ExpectedQueries::read(const QString &conditionAndOrder, const QVariantList &values, int maxRows)
{
    const ResultSet rs = m_db.query(QStringLiteral("select ") + kColumns
                                        + QStringLiteral(" from tblExpectedVisit where ") + conditionAndOrder,
                                    values, maxRows);
    QList<ExpectedVisit> list;
    list.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QVector<QVariant> &r = rs.row(i);
        const auto text = [&r](int column) { return ResultSet::toText(r.value(column)); };
        ExpectedVisit v;
        v.code = text(0);
        v.date = ResultSet::toDate(r.value(1));
        v.time = text(2);
        v.name = text(3);
        v.company = text(4);
        v.mobile = text(5);
        v.employee = text(6);
        v.department = text(7);
        v.purpose = text(8);
        v.note = text(9);
        // Trimmed, so a value of blanks reads as empty, which arrived() takes as not yet arrived.
        v.vid = text(10).trimmed();
        list << v;
    }
    return list;
}

// A visit without a time sorts after the timed ones: an empty text would come first.
QList<ExpectedVisit> ExpectedQueries::onDate(const QDate &day)
{
    return read(QStringLiteral("ExpectedDate = ? order by case when coalesce(ExpectedTime,'') = '' then 1 else 0 end, "
                               "ExpectedTime, VisitorName, ExpCode"),
                {day});
}

// vid is null marks a visit nobody has arrived for; the order is the same as in onDate.
QList<ExpectedVisit> ExpectedQueries::notArrivedOn(const QDate &day)
{
    return read(QStringLiteral("ExpectedDate = ? and vid is null order by case when coalesce(ExpectedTime,'') = '' "
                               "then 1 else 0 end, ExpectedTime, VisitorName, ExpCode"),
                {day});
}

int ExpectedQueries::notArrivedCountOn(const QDate &day)
{
    const ResultSet rs = m_db.query(
        QStringLiteral("select count(*) from tblExpectedVisit where ExpectedDate = ? and vid is null"), {day});
    return rs.eof() ? 0 : rs.value(0).toInt();
}

// Each starts-with condition binds one value, so the same prefix is passed twice after the day.
QList<ExpectedVisit> ExpectedQueries::arrivingStartingWith(const QDate &day, const QString &typed, int maxRows)
{
    const Dialect &d = m_db.dialect();
    const QString prefix = likePrefix(typed);
    return read(QStringLiteral("ExpectedDate = ? and vid is null and (%1 or %2) order by case when "
                               "coalesce(ExpectedTime,'') = '' then 1 else 0 end, ExpectedTime, VisitorName, ExpCode")
                    .arg(d.startsWith(QStringLiteral("VisitorName")), d.startsWith(QStringLiteral("Mobile"))),
                {day, prefix, prefix}, maxRows);
}

std::optional<ExpectedVisit> ExpectedQueries::byCode(const QString &code)
{
    const QList<ExpectedVisit> found = read(QStringLiteral("ExpCode = ?"), {code.trimmed()});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// visit.code is replaced on every attempt and holds the stored code on return.
void ExpectedQueries::add(ExpectedVisit &visit)
{
    // A code another row holds is refused by the key; a new one is drawn then.
    for (int attempt = 1;; ++attempt) {
        visit.code = newCode();
        try {
            m_db.execute(QStringLiteral("insert into tblExpectedVisit (") + kColumns
                             + QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?,null)"),
                         valuesOf(visit));
            return;
        } catch (const DbError &) {
            // The code is taken: by another visit, or by this one when the answer to its insert was lost.
            const std::optional<ExpectedVisit> holder = byCode(visit.code);
            // The holder is this visit when its day, name and mobile key all match; then the first
            // insert did store it and nothing more is done.
            if (holder && holder->date == visit.date
                && keyOf(holder->name, holder->mobile) == keyOf(visit.name, visit.mobile))
                return;
            // An error with no row under the code is not a clash and is rethrown at once; a clash
            // is retried with a fresh code, and the third attempt's error is rethrown.
            if (attempt == 3 || !holder)
                throw;
        }
    }
}

// Done when a row matched; otherwise the code is looked up again: a row still there has its vid
// set, so Arrived, and no row means Gone.
ExpectedQueries::Change ExpectedQueries::update(const ExpectedVisit &v)
{
    const int changed = m_db.execute(
        QStringLiteral("update tblExpectedVisit set ExpectedDate=?,ExpectedTime=?,VisitorName=?,CompanyName=?,Mobile=?,"
                       "EmployeeName=?,DepartmentName=?,Purpose=?,Note=? where ExpCode=? and vid is null"),
        {v.date, v.time, v.name, v.company, v.mobile, v.employee, v.department, v.purpose, v.note, v.code});
    if (changed > 0)
        return Change::Done;
    return byCode(v.code) ? Change::Arrived : Change::Gone;
}

ExpectedQueries::Change ExpectedQueries::remove(const QString &code)
{
    if (m_db.execute(QStringLiteral("delete from tblExpectedVisit where ExpCode=? and vid is null"), {code}) > 0)
        return Change::Done;
    return byCode(code) ? Change::Arrived : Change::Gone;
}

void ExpectedQueries::addAll(QList<ExpectedVisit> &visits)
{
    // Codes are drawn again until each is unique within this list, since the rows of a batch go
    // into one insert.
    QSet<QString> codes;
    for (ExpectedVisit &v : visits) {
        do
            v.code = newCode();
        while (codes.contains(v.code));
        codes.insert(v.code);
    }
    Transaction tx(m_db);
    // One insert per batch of at most kRowsPerInsert rows: 120 visits make inserts of 50, 50 and
    // 20 rows, all inside tx, which is committed only after the last.
    for (qsizetype first = 0; first < visits.size(); first += kRowsPerInsert) {
        const qsizetype rows = std::min<qsizetype>(kRowsPerInsert, visits.size() - first);
        QStringList placeholders;
        QVariantList values;
        for (qsizetype i = first; i < first + rows; ++i) {
            placeholders << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,null)");
            values << valuesOf(visits.at(i));
        }
        m_db.execute(QStringLiteral("insert into tblExpectedVisit (") + kColumns + QStringLiteral(") values ")
                         + placeholders.join(QLatin1Char(',')),
                     values);
    }
    tx.commit();
}

void ExpectedQueries::linkArrival(const QString &code, const QString &vid)
{
    // The condition makes the second of two desks find the row taken, whichever commits first.
    if (m_db.execute(QStringLiteral("update tblExpectedVisit set vid=? where ExpCode=? and vid is null"), {vid, code})
        > 0)
        return;
    // Nothing changed: the row is read again, and the exception carries the vid that took it, or
    // an empty one when the row is gone.
    const std::optional<ExpectedVisit> found = byCode(code);
    throw ExpectedAlreadyArrived{found ? found->vid : QString()};
}

QMap<QString, QString> ExpectedQueries::departmentNames()
{
    QMap<QString, QString> names;
    const ResultSet rs = m_db.query(QStringLiteral("select departmentname from tbldepartment"));
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString name = ResultSet::toText(rs.row(i).value(0)).trimmed();
        // Keyed by the trimmed, lower-cased name so lookups ignore case; of two names differing
        // only in case, the later row wins.
        names.insert(name.toLower(), name);
    }
    return names;
}

QMultiMap<QString, QString> ExpectedQueries::employeeDepartments()
{
    QMultiMap<QString, QString> employees;
    const ResultSet rs = m_db.query(QStringLiteral("select e.EmpName,d.departmentname from tblemployee e inner join "
                                                   "tbldepartment d on d.departmentcode=e.Departmentcode"));
    for (int i = 0; i < rs.recordCount(); ++i)
        employees.insert(ResultSet::toText(rs.row(i).value(0)).trimmed().toLower(),
                         ResultSet::toText(rs.row(i).value(1)).trimmed());
    return employees;
}

// Arrived visits are included, so a visitor who has already come still counts as expected that
// day.
QStringList ExpectedQueries::keysOn(const QDate &day)
{
    QStringList keys;
    const ResultSet rs =
        m_db.query(QStringLiteral("select VisitorName,Mobile from tblExpectedVisit where ExpectedDate = ?"), {day});
    for (int i = 0; i < rs.recordCount(); ++i)
        keys << keyOf(ResultSet::toText(rs.row(i).value(0)), ResultSet::toText(rs.row(i).value(1)));
    return keys;
}
