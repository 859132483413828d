#include "VisitGenerator.h"

#include "Database.h"
#include "Schema.h"

#include <QDateTime>
#include <random>

namespace VisitGenerator {

namespace {

const char *const kFirstNames[] = {
    "Aarav",  "Aditi",   "Ajay",    "Akash",   "Alok",    "Amit",    "Ananya",  "Anil",    "Anita",   "Anjali",
    "Arjun",  "Arun",    "Asha",    "Bhavna",  "Chetan",  "Deepa",   "Deepak",  "Dev",     "Divya",   "Farhan",
    "Gaurav", "Geeta",   "Harish",  "Isha",    "Jaya",    "Kabir",   "Kavya",   "Kiran",   "Kunal",   "Lakshmi",
    "Manoj",  "Meena",   "Mohan",   "Neha",    "Nikhil",  "Nisha",   "Omar",    "Pooja",   "Pradeep", "Priya",
    "Rahul",  "Raj",     "Rakesh",  "Ravi",    "Rekha",   "Rohit",   "Sachin",  "Sanjay",  "Sara",    "Seema",
    "Shreya", "Sneha",   "Sunil",   "Suresh",  "Tanvi",   "Tarun",   "Uma",     "Varun",   "Vikram",  "Vinod",
    "Yash",   "Zoya",    "John",    "Mary",    "Peter",   "Susan",   "David",   "Linda",   "James",   "Emma",
    "Li",     "Wei",     "Hiro",    "Yuki",    "Ahmed",   "Fatima",  "Carlos",  "Maria",   "Olga",    "Ivan",
};
const char *const kLastNames[] = {
    "Agarwal", "Bose",    "Chopra",  "Das",     "Desai",   "Dutta",   "Gandhi",  "Ghosh",   "Gupta",   "Iyer",
    "Jain",    "Joshi",   "Kapoor",  "Khan",    "Kulkarni", "Kumar",  "Malhotra", "Mehta",  "Menon",   "Mishra",
    "Nair",    "Naidu",   "Pandey",  "Patel",   "Pillai",  "Rao",     "Reddy",   "Saxena",  "Sen",     "Shah",
    "Sharma",  "Singh",   "Sinha",   "Thakur",  "Trivedi", "Varma",   "Verma",   "Yadav",   "Smith",   "Brown",
    "Wilson",  "Taylor",  "Chen",    "Wang",    "Tanaka",  "Sato",    "Hassan",  "Garcia",  "Lopez",   "Petrov",
};
const char *const kStreets[] = {"MG Road",      "Station Road", "Park Street", "Lake View",   "Hill Road",
                                "Ring Road",    "Market Lane",  "Rose Avenue", "Temple Road", "Canal Street",
                                "Church Gate",  "Fort Road",    "Bank Colony", "Sector 21",   "Green Park"};
const char *const kCities[] = {"Pune",    "Mumbai",  "Delhi", "Chennai", "Bengaluru", "Hyderabad",
                               "Kolkata", "Nashik",  "Surat", "Jaipur",  "Lucknow",   "Indore"};
const char *const kCompanies[] = {"Tata Steel",   "Infosys",     "Larsen Engineering", "Apex Logistics",
                                  "Bluestar",     "Sunrise Foods", "City Couriers",    "Metro Builders",
                                  "Orbit Systems", "Green Energy", "Prime Security",   "",
                                  "Vertex Pharma", "Delta Motors", "Omega Textiles",   "Self"};
const char *const kPurposes[] = {"Official", "Personal", "Interview", "Delivery", "Meeting", "Maintenance"};
const char *const kFloors[] = {"Ground Floor", "First Floor", "Second Floor", "Third Floor"};
const char *const kTypes[] = {"Guest", "Vendor", "Contractor", "Interview", "Courier", "Auditor"};
const char *const kIdTypes[] = {"Driving Licence", "Passport", "Voter ID", "PAN Card", ""};
const char *const kMaterials[] = {"Laptop", "", "", "Tool Box", "Documents", "", "Samples", ""};
const char *const kDepartments[][2] = {
    {"ADM", "Administration"}, {"ACC", "Accounts"},    {"HRD", "Human Resources"}, {"PRD", "Production"},
    {"PUR", "Purchase"},       {"STR", "Stores"},      {"QAC", "Quality Control"}, {"MNT", "Maintenance"},
    {"SAL", "Sales"},          {"MKT", "Marketing"},   {"ITS", "IT Services"},     {"LEG", "Legal"},
    {"SEC", "Security"},       {"RND", "Research"},    {"LOG", "Logistics"},       {"FIN", "Finance"},
    {"CAN", "Canteen"},        {"SAF", "Safety"},      {"TRN", "Training"},        {"EXP", "Exports"},
};

template <typename T, std::size_t N>
constexpr std::size_t count(const T (&)[N])
{
    return N;
}

struct Visitor
{
    QString name;
    QString address;
    QString phone;
    QString company;
    QString idType;
    QString idNo;
};

struct Employee
{
    QString paycode;
    QString name;
    QString department;
    QString floor;
    QString extension;
};

// Binds rows of values to "insert into table (columns) values (?,…),(?,…)…" a batch at a time.
class BulkInsert
{
public:
    BulkInsert(Database &db, const QString &head, int columns, int rowsPerStatement)
        : m_db(db), m_head(head), m_columns(columns), m_rowsPerStatement(rowsPerStatement)
    {
    }
    void add(const QVariantList &row)
    {
        m_values << row;
        if (m_values.size() == m_columns * m_rowsPerStatement)
            flush();
    }
    void flush()
    {
        if (m_values.isEmpty())
            return;
        const int rows = int(m_values.size() / m_columns);
        QStringList marks(m_columns, QStringLiteral("?"));
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        m_db.execute(m_head + QStringList(rows, one).join(QLatin1Char(',')), m_values);
        m_values.clear();
    }

private:
    Database &m_db;
    QString m_head;
    int m_columns;
    int m_rowsPerStatement;
    QVariantList m_values;
};

} // namespace

QString visitId(const QDate &day, int counter)
{
    return QStringLiteral("V") + day.toString(QStringLiteral("ddMMyy")) + QString::number(counter);
}

Summary fill(Database &db, const Options &o)
{
    std::mt19937 random(o.seed);
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Summary summary;

    // The masters: the demo's, then a site's worth more.
    Schema::seedDemo(db);
    QList<Employee> employees;
    {
        Transaction tx(db);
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
        for (ResultSet rs = db.query(QStringLiteral("select Paycode, EmpName, Departmentcode, Floor, Extno from "
                                                    "tblemployee"));
             !rs.eof(); rs.moveNext())
            employees << Employee{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)};
        BulkInsert insert(db,
                          QStringLiteral("insert into tblemployee (Active, Paycode, EmpName, CompanyCode, "
                                         "Departmentcode, Designation, Floor, Telephone, Extno, E_mail) values "),
                          10, 50);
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
        person.address = QStringLiteral("%1, %2, %3")
                             .arg(between(1, 400))
                             .arg(QLatin1String(kStreets[pick(count(kStreets))]),
                                  QLatin1String(kCities[pick(count(kCities))]));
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

    for (const QString &statement : db.dialect().dropIndexStatements())
        db.execute(statement);

    // The visits, spread evenly over the days; some visitors come far more often than others.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QList<QPair<QString, QString>> stored; // vid, name: the watch list's candidates
    const int watchEvery = std::max(1, o.visits / std::max(1, o.watchListed));
    BulkInsert insert(db,
                      QStringLiteral("insert into tblvisitormaster (vid,ddate,cvid,company,Dept,paycode,empcode,vname,"
                                     "vaddress,phoneno,extno,floor,intime,outtime,purpose,remarks,path,CompanyName,"
                                     "MaterialDeclared,VisitorType,AccessCarNo,ExpiryDate,EmployeeName,IDType,IDNO) "
                                     "values "),
                      25, 36);
    const QDate firstDay = o.lastDay.addDays(1 - o.days);
    int done = 0;
    db.beginTransaction();
    try {
        for (int d = 0; d < o.days; ++d) {
            const QDate day = firstDay.addDays(d);
            const int visitsToday = int(qint64(d + 1) * o.visits / o.days - qint64(d) * o.visits / o.days);
            if (visitsToday > summary.busiestDayVisits) {
                summary.busiestDayVisits = visitsToday;
                summary.busiestDay = day;
            }
            const QDateTime opening(day, QTime(8, 0));
            for (int c = 1; c <= visitsToday; ++c) {
                const Visitor &who = visitors[int(std::pow(unit(random), 2.0) * visitorCount) % visitorCount];
                const Employee &whom = employees[pick(employees.size())];
                const QDateTime in = opening.addSecs(qint64(c) * 36000 / (visitsToday + 1));
                QDateTime out;
                if (day != o.lastDay)
                    out = std::min(in.addSecs(between(20, 300) * 60), QDateTime(day, QTime(23, 59)));
                const QString vid = visitId(day, c);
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
                            QStringLiteral("s:\\VisitorsImage\\") + vid,
                            who.company,
                            QString::fromLatin1(kMaterials[pick(count(kMaterials))]),
                            QString::fromLatin1(kTypes[pick(count(kTypes))]),
                            QString::number(between(1, 200)),
                            in.addSecs(4 * 3600),
                            whom.name,
                            who.idType,
                            who.idNo});
                if (done % watchEvery == watchEvery / 2 && stored.size() < o.watchListed)
                    stored << qMakePair(vid, who.name);
                if (++done % 20000 == 0) {
                    insert.flush();
                    db.commit();
                    if (o.progress)
                        o.progress(done);
                    db.beginTransaction();
                }
            }
        }
        insert.flush();
        BulkInsert watch(db, QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values "), 3, 100);
        for (const auto &[vid, name] : stored) {
            watch.add({vid, QStringLiteral("Y"), QStringLiteral("Refused to deposit a camera")});
            summary.watchListedNames << name;
        }
        watch.flush();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    summary.visits = done;
    if (o.progress)
        o.progress(done);

    for (const QString &statement : db.dialect().indexStatements())
        db.execute(statement);
    // The planner's statistics, as a database that has run for years has them.
    if (db.dialect().kind() != Dialect::SqlServer)
        db.execute(QStringLiteral("analyze"));
    return summary;
}

} // namespace VisitGenerator
