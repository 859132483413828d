/*
 * Fills a database with a synthetic site. All values come from a generator seeded with o.seed, so
 * equal options give equal data. Fixed masters are inserted first, along with extra employees, in
 * one transaction. Visitors are then made in memory, the indexes are dropped, and the visits are
 * bulk-inserted day by day with a commit every 20000. The watch list and the expected visits
 * follow, then the watch keys, rebuilt indexes and refreshed planner statistics. BulkInsert
 * batches rows for either dialect. The returned Summary carries the names, phones and counts that
 * later probes look up.
 */
#include "VisitGenerator.h"

#include "Database.h"
#include "Schema.h"
#include "VisitId.h"
#include "VisitPhotos.h"
#include "WatchKeys.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <random>

namespace VisitGenerator {

namespace {

// Values are picked uniformly by index, so a repeated or empty entry sets its share. kMaterials,
// for example, has 4 empty entries out of 8, so about half the visits declare no material.
const char *const kFirstNames[] = {
    "Aarav",  "Aditi", "Ajay",   "Akash",  "Alok",   "Amit",   "Ananya", "Anil",   "Anita",   "Anjali",
    "Arjun",  "Arun",  "Asha",   "Bhavna", "Chetan", "Deepa",  "Deepak", "Dev",    "Divya",   "Farhan",
    "Gaurav", "Geeta", "Harish", "Isha",   "Jaya",   "Kabir",  "Kavya",  "Kiran",  "Kunal",   "Lakshmi",
    "Manoj",  "Meena", "Mohan",  "Neha",   "Nikhil", "Nisha",  "Omar",   "Pooja",  "Pradeep", "Priya",
    "Rahul",  "Raj",   "Rakesh", "Ravi",   "Rekha",  "Rohit",  "Sachin", "Sanjay", "Sara",    "Seema",
    "Shreya", "Sneha", "Sunil",  "Suresh", "Tanvi",  "Tarun",  "Uma",    "Varun",  "Vikram",  "Vinod",
    "Yash",   "Zoya",  "John",   "Mary",   "Peter",  "Susan",  "David",  "Linda",  "James",   "Emma",
    "Li",     "Wei",   "Hiro",   "Yuki",   "Ahmed",  "Fatima", "Carlos", "Maria",  "Olga",    "Ivan",
};
const char *const kLastNames[] = {
    "Agarwal", "Bose",   "Chopra", "Das",    "Desai",    "Dutta", "Gandhi",   "Ghosh",  "Gupta", "Iyer",
    "Jain",    "Joshi",  "Kapoor", "Khan",   "Kulkarni", "Kumar", "Malhotra", "Mehta",  "Menon", "Mishra",
    "Nair",    "Naidu",  "Pandey", "Patel",  "Pillai",   "Rao",   "Reddy",    "Saxena", "Sen",   "Shah",
    "Sharma",  "Singh",  "Sinha",  "Thakur", "Trivedi",  "Varma", "Verma",    "Yadav",  "Smith", "Brown",
    "Wilson",  "Taylor", "Chen",   "Wang",   "Tanaka",   "Sato",  "Hassan",   "Garcia", "Lopez", "Petrov",
};
const char *const kStreets[] = {"MG Road",     "Station Road", "Park Street", "Lake View",   "Hill Road",
                                "Ring Road",   "Market Lane",  "Rose Avenue", "Temple Road", "Canal Street",
                                "Church Gate", "Fort Road",    "Bank Colony", "Sector 21",   "Green Park"};
const char *const kCities[] = {"Pune",    "Mumbai", "Delhi", "Chennai", "Bengaluru", "Hyderabad",
                               "Kolkata", "Nashik", "Surat", "Jaipur",  "Lucknow",   "Indore"};
const char *const kCompanies[] = {"Tata Steel",    "Infosys",       "Larsen Engineering", "Apex Logistics",
                                  "Bluestar",      "Sunrise Foods", "City Couriers",      "Metro Builders",
                                  "Orbit Systems", "Green Energy",  "Prime Security",     "",
                                  "Vertex Pharma", "Delta Motors",  "Omega Textiles",     "Self"};
const char *const kPurposes[] = {"Official", "Personal", "Interview", "Delivery", "Meeting", "Maintenance"};
const char *const kFloors[] = {"Ground Floor", "First Floor", "Second Floor", "Third Floor"};
const char *const kTypes[] = {"Guest", "Vendor", "Contractor", "Interview", "Courier", "Auditor"};
const char *const kIdTypes[] = {"Driving Licence", "Passport", "Voter ID", "PAN Card", ""};
const char *const kMaterials[] = {"Laptop", "", "", "Tool Box", "Documents", "", "Samples", ""};
// Pairs of department code and name; the code is what employees and visits store.
const char *const kDepartments[][2] = {
    {"ADM", "Administration"}, {"ACC", "Accounts"},  {"HRD", "Human Resources"}, {"PRD", "Production"},
    {"PUR", "Purchase"},       {"STR", "Stores"},    {"QAC", "Quality Control"}, {"MNT", "Maintenance"},
    {"SAL", "Sales"},          {"MKT", "Marketing"}, {"ITS", "IT Services"},     {"LEG", "Legal"},
    {"SEC", "Security"},       {"RND", "Research"},  {"LOG", "Logistics"},       {"FIN", "Finance"},
    {"CAN", "Canteen"},        {"SAF", "Safety"},    {"TRN", "Training"},        {"EXP", "Exports"},
};

// Length of a fixed array, known at compile time, used as the bound of pick.
template<typename T, std::size_t N>
constexpr std::size_t count(const T (&)[N])
{
    return N;
}

// One visitor's details, copied into every visit they make.
struct Visitor
{
    QString name;
    QString address;
    QString phone;
    QString company;
    QString idType;
    QString idNo;
};

// An employee as read from or inserted into tblemployee, copied into the visits they receive.
struct Employee
{
    QString paycode;
    QString name;
    QString department;
    QString floor;
    QString extension;
};

// Stores rows a batch at a time, every value bound: on the embedded database as multi-row inserts;
// on PostgreSQL as one JSON text a batch, which the server splits (an ODBC round trip per row, or
// hundreds of parameters a statement, would make a million visits take many minutes).
// Columns are named as "name" or "name::type", the type being what PostgreSQL casts the text to.
class BulkInsert
{
public:
    // Splits each "name::type" column. For example, "ddate::date" at index 1 gives the column
    // ddate and the pick (r->>1)::date. On SQLite the batch is 100 / columns rows, at least 1: 25
    // columns give 4 rows a statement, 10 give 10.
    BulkInsert(Database &db, const QString &table, const QStringList &columns) : m_db(db)
    {
        m_server = db.dialect().kind() == Dialect::PostgreSQL;
        QStringList names, picks;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QStringList parts = columns.at(i).split(QStringLiteral("::"));
            names << parts.at(0);
            const QString pick = QStringLiteral("(r->>%1)").arg(i);
            picks << (parts.size() > 1 ? pick + QStringLiteral("::") + parts.at(1) : pick);
        }
        m_columns = int(columns.size());
        const QString head = QStringLiteral("insert into %1 (%2) ").arg(table, names.join(QLatin1Char(',')));
        if (m_server) {
            m_rowsPerStatement = 2000;
            m_statement = head
                          + QStringLiteral("select %1 from json_array_elements(cast(? as json)) r")
                                .arg(picks.join(QLatin1Char(',')));
        } else {
            // A few rows a statement: Qt's SQLite driver looks every parameter's name up in a list as
            // long as the statement's, so hundreds of parameters cost their square.
            m_rowsPerStatement = std::max(1, 100 / m_columns);
            m_statement = head + QStringLiteral("values ");
        }
    }
    // PostgreSQL gets one JSON array per row. Ints stay numbers, dates become ISO text, date-times
    // become "yyyy-MM-dd HH:mm:ss" text (or JSON null when null), and anything else becomes a
    // string. SQLite keeps the values flat, in row order. A batch is written as soon as it is
    // full.
    void add(const QVariantList &row)
    {
        if (m_server) {
            QJsonArray values;
            for (const QVariant &v : row) {
                switch (v.typeId()) {
                case QMetaType::Int: values.append(v.toInt()); break;
                case QMetaType::QDate: values.append(v.toDate().toString(Qt::ISODate)); break;
                case QMetaType::QDateTime:
                    values.append(v.isNull()
                                      ? QJsonValue()
                                      : QJsonValue(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
                    break;
                default: values.append(v.toString()); break;
                }
            }
            m_rows.append(values);
        } else {
            m_values << row;
        }
        if (++m_pending == m_rowsPerStatement)
            flush();
    }
    // Does nothing when no rows are pending. The caller must call it after the last add, or up to
    // a batch of rows is left unwritten. On SQLite, one placeholder group is made per row: 3
    // columns and 2 rows give "values (?,?,?),(?,?,?)" with 6 values.
    void flush()
    {
        if (m_pending == 0)
            return;
        if (m_server) {
            m_db.execute(m_statement, {QString::fromUtf8(QJsonDocument(m_rows).toJson(QJsonDocument::Compact))});
            m_rows = QJsonArray();
        } else {
            const QString one = QLatin1Char('(') + QStringList(m_columns, QStringLiteral("?")).join(QLatin1Char(','))
                                + QLatin1Char(')');
            m_db.execute(m_statement + QStringList(m_pending, one).join(QLatin1Char(',')), m_values);
            m_values.clear();
        }
        m_pending = 0;
    }

private:
    Database &m_db;
    bool m_server = false;
    int m_columns = 0;
    int m_rowsPerStatement = 1;
    int m_pending = 0;
    QString m_statement;
    // Every pending row's values in one list, matching the placeholders in the order they were
    // added.
    QVariantList m_values;
    QJsonArray m_rows;
};

} // namespace

Summary fill(Database &db, const Options &o)
{
    std::mt19937 random(o.seed);
    // pick(n) returns 0 … n-1, so n must be at least 1; between includes both ends.
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Summary summary;

    // The masters: the demo's, then a site's worth more.
    Schema::seedDemo(db);
    QList<Employee> employees;
    {
        Transaction tx(db);
        // Only the departments and types from the fifth entry on are inserted here, while all
        // twenty department names go into the summary.
        for (std::size_t d = 4; d < count(kDepartments); ++d)
            db.execute(QStringLiteral("insert into tbldepartment (departmentcode, departmentname, Email_id, sendmail) "
                                      "values (?, ?, ?, 'N')"),
                       {QString::fromLatin1(kDepartments[d][0]), QString::fromLatin1(kDepartments[d][1]),
                        QString::fromLatin1(kDepartments[d][0]).toLower() + QStringLiteral("@example.com")});
        for (std::size_t t = 4; t < count(kTypes); ++t)
            db.execute(QStringLiteral("insert into tblVisitorType (VisitorType) values (?)"),
                       {QString::fromLatin1(kTypes[t])});
        for (const auto &d : kDepartments)
            summary.departments << QString::fromLatin1(d[1]);
        // The employees already present are read first, so visits can go to them as well as to the
        // new ones.
        for (ResultSet rs = db.query(QStringLiteral("select Paycode, EmpName, Departmentcode, Floor, Extno from "
                                                    "tblemployee"));
             !rs.eof(); rs.moveNext())
            employees << Employee{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)};
        BulkInsert insert(db, QStringLiteral("tblemployee"),
                          {QStringLiteral("Active"), QStringLiteral("Paycode"), QStringLiteral("EmpName"),
                           QStringLiteral("CompanyCode"), QStringLiteral("Departmentcode"),
                           QStringLiteral("Designation"), QStringLiteral("Floor"), QStringLiteral("Telephone"),
                           QStringLiteral("Extno"), QStringLiteral("E_mail")});
        for (int e = 5; e <= 300; ++e) {
            const Employee emp{QStringLiteral("E%1").arg(e, 3, 10, QLatin1Char('0')),
                               QStringLiteral("%1 %2").arg(QLatin1String(kFirstNames[pick(count(kFirstNames))]),
                                                           QLatin1String(kLastNames[pick(count(kLastNames))])),
                               QString::fromLatin1(kDepartments[pick(count(kDepartments))][0]),
                               QString::fromLatin1(kFloors[pick(count(kFloors))]), QString::number(4000 + e)};
            insert.add({QStringLiteral("Y"), emp.paycode, emp.name, QStringLiteral(" "), emp.department,
                        QStringLiteral("Executive"), emp.floor, QString(), emp.extension,
                        emp.paycode.toLower() + QStringLiteral("@example.com")});
            employees << emp;
        }
        insert.flush();
        tx.commit();
    }
    for (const Employee &e : employees)
        summary.employees << e.name;

    // Visitors: about one for every four visits, each with a mobile number of their own.
    const int visitorCount = std::max(1, o.visits / 4);
    QList<Visitor> visitors;
    visitors.reserve(visitorCount);
    for (int v = 0; v < visitorCount; ++v) {
        Visitor person;
        person.name = QStringLiteral("%1 %2").arg(QLatin1String(kFirstNames[pick(count(kFirstNames))]),
                                                  QLatin1String(kLastNames[pick(count(kLastNames))]));
        // Middle initials keep a large site's visitors apart as they are at a real desk.
        if (v % 3 == 0)
            person.name.insert(person.name.indexOf(QLatin1Char(' ')) + 1,
                               QStringLiteral("%1. ").arg(QChar(u'A' + between(0, 25))));
        person.address =
            QStringLiteral("%1, %2, %3")
                .arg(between(1, 400))
                .arg(QLatin1String(kStreets[pick(count(kStreets))]), QLatin1String(kCities[pick(count(kCities))]));
        // Mobile numbers begin with 6, 7, 8 or 9; the counter in the last digits keeps each visitor's own.
        person.phone = QStringLiteral("%1%2%3")
                           .arg(between(6, 9))
                           .arg(between(0, 9999), 4, 10, QLatin1Char('0'))
                           .arg(v % 100000, 5, 10, QLatin1Char('0'));
        person.company = QString::fromLatin1(kCompanies[pick(count(kCompanies))]);
        person.idType = QString::fromLatin1(kIdTypes[pick(count(kIdTypes))]);
        person.idNo = person.idType.isEmpty() ? QString() : QStringLiteral("ID%1").arg(between(100000, 999999));
        visitors << person;
        summary.names << person.name;
        summary.phones << person.phone;
    }
    summary.visitors = visitorCount;

    // The indexes are dropped before the mass insert and rebuilt after it, so they are not kept up
    // row by row.
    for (const QString &statement : db.dialect().dropIndexStatements())
        db.execute(statement);

    // The visits, spread evenly over the days; some visitors come far more often than others.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QList<QPair<QString, QString>> stored; // vid, name: the watch list's candidates
    // For example, 1000 visits and 10 watch-listed give every 100th visit, the one at offset 50 of
    // each hundred (done % 100 == 50).
    const int watchEvery = std::max(1, o.visits / std::max(1, o.watchListed));
    BulkInsert insert(
        db, QStringLiteral("tblvisitormaster"),
        QStringLiteral("vid,ddate::date,cvid::integer,company,Dept,paycode,empcode,vname,vaddress,phoneno,"
                       "extno,floor,intime::timestamp,outtime::timestamp,purpose,remarks,path,CompanyName,"
                       "MaterialDeclared,VisitorType,AccessCarNo,ExpiryDate::timestamp,EmployeeName,IDType,"
                       "IDNO")
            .split(QLatin1Char(',')));
    // The last of the o.days days is o.lastDay, so the first is lastDay minus days - 1.
    const QDate firstDay = o.lastDay.addDays(1 - o.days);
    int done = 0;
    db.beginTransaction();
    try {
        for (int d = 0; d < o.days; ++d) {
            const QDate day = firstDay.addDays(d);
            // Splits visits by cumulative quotients, so the days add up exactly. For example, 10
            // visits over 3 days give 3, 3 and 4. The qint64 keeps (d + 1) * visits from
            // overflowing.
            const int visitsToday = int(qint64(d + 1) * o.visits / o.days - qint64(d) * o.visits / o.days);
            // Strictly greater, so the earliest of equally busy days is kept.
            if (visitsToday > summary.busiestDayVisits) {
                summary.busiestDayVisits = visitsToday;
                summary.busiestDay = day;
            }
            const QDateTime opening(day, QTime(8, 0));
            for (int c = 1; c <= visitsToday; ++c) {
                // Squaring a uniform value pulls the index low. Half the visits, those where u <
                // 0.5, go to the first quarter of the visitors. The modulo keeps the index within
                // the list.
                const Visitor &who = visitors[int(std::pow(unit(random), 2.0) * visitorCount) % visitorCount];
                const Employee &whom = employees[pick(employees.size())];
                // Arrivals are spread over the ten hours (36000 s) from 08:00. Three visits give
                // 10:30, 13:00 and 15:30.
                const QDateTime in = opening.addSecs(qint64(c) * 36000 / (visitsToday + 1));
                QDateTime out;
                // Visits on the last day get no out time and stay inside. Others leave 20 to 300
                // minutes after arriving, at 23:59 that day at the latest.
                if (day != o.lastDay)
                    out = std::min(in.addSecs(between(20, 300) * 60), QDateTime(day, QTime(23, 59)));
                // c restarts at 1 each day, so each visit's id comes from its day and its place in
                // that day.
                const QString vid = VisitId(day, c).text();
                insert.add({vid,
                            day,
                            c,
                            QStringLiteral(" "),
                            whom.department,
                            whom.paycode,
                            QString(),
                            who.name,
                            who.address,
                            who.phone,
                            whom.extension,
                            whom.floor,
                            in,
                            out.isValid() ? QVariant(out) : QVariant(QMetaType(QMetaType::QDateTime)),
                            QString::fromLatin1(kPurposes[pick(count(kPurposes))]),
                            QString(),
                            VisitPhotos::storedPath(vid),
                            who.company,
                            QString::fromLatin1(kMaterials[pick(count(kMaterials))]),
                            QString::fromLatin1(kTypes[pick(count(kTypes))]),
                            QString::number(between(1, 200)),
                            in.addSecs(4 * 3600),
                            whom.name,
                            who.idType,
                            who.idNo});
                // Collects at most o.watchListed candidates, at the rate set by watchEvery.
                if (done % watchEvery == watchEvery / 2 && stored.size() < o.watchListed)
                    stored << qMakePair(vid, who.name);
                // Every 20000 visits the pending rows are flushed before the commit, so they
                // belong to that transaction. Progress is then reported and a new transaction
                // opened, which keeps each transaction bounded.
                if (++done % 20000 == 0) {
                    insert.flush();
                    db.commit();
                    if (o.progress)
                        o.progress(done);
                    db.beginTransaction();
                }
            }
        }
        // Writes the visits still buffered after the last full batch.
        insert.flush();
        BulkInsert watch(db, QStringLiteral("tblDefaulterMaster"),
                         {QStringLiteral("vid"), QStringLiteral("defaulter"), QStringLiteral("Remarks")});
        for (const auto &[vid, name] : stored) {
            watch.add({vid, QStringLiteral("Y"), QStringLiteral("Refused to deposit a camera")});
            summary.watchListedNames << name;
        }
        watch.flush();
        // The expected visitors of the last 30 days, 40 a day; those of past days arrived.
        BulkInsert expected(db, QStringLiteral("tblExpectedVisit"),
                            QStringLiteral("ExpCode,ExpectedDate::date,ExpectedTime,VisitorName,CompanyName,Mobile,"
                                           "EmployeeName,DepartmentName,Purpose,Note,vid")
                                .split(QLatin1Char(',')));
        int code = 0;
        // 40 a day for the last 30 days, at 09:10 to 15:40 in 10-minute steps (e * 600 s). Codes
        // run from EV00000001 to EV00001200. Past days link to visit e of their day, while today's
        // have no vid yet.
        for (int d = 29; d >= 0; --d) {
            const QDate day = o.lastDay.addDays(-d);
            for (int e = 1; e <= 40; ++e) {
                const Visitor &who = visitors[pick(visitorCount)];
                const Employee &whom = employees[pick(employees.size())];
                expected.add({QStringLiteral("EV%1").arg(++code, 8, 10, QLatin1Char('0')), day,
                              QTime(9, 0).addSecs(e * 600).toString(QStringLiteral("HH:mm")), who.name.left(25),
                              who.company, who.phone, whom.name.left(25), QString(), QStringLiteral("Official"),
                              QString(), d > 0 ? VisitId(day, e).text() : QString()});
            }
        }
        expected.flush();
        db.commit();
    } catch (...) {
        // Only the open transaction is rolled back; batches committed every 20000 visits stay.
        db.rollback();
        throw;
    }
    // The watch list's keys, as a desk's upgrade makes them for a database from before them.
    WatchKeys::fillWhenMissing(db);
    summary.visits = done;
    if (o.progress)
        o.progress(done);

    for (const QString &statement : db.dialect().indexStatements())
        db.execute(statement);
    // The planner's statistics and PostgreSQL's visibility map, as a database that has run for years
    // has them (autovacuum keeps them on a server).
    if (db.dialect().kind() == Dialect::PostgreSQL)
        db.execute(QStringLiteral("vacuum analyze"));
    else if (db.dialect().kind() == Dialect::SQLite)
        db.execute(QStringLiteral("analyze"));
    return summary;
}

} // namespace VisitGenerator
