#include "Schema.h"

#include "Database.h"

#include <QDir>
#include <QFileInfo>

namespace Schema {

void createBaseTables(Database &db)
{
    Transaction tx(db);
    for (const QString &statement : db.dialect().createBaseTables())
        db.execute(statement);
    tx.commit();
}

void seedDemo(Database &db)
{
    Transaction tx(db);
    db.execute(
        QStringLiteral(
            "insert into tblUser (User_R, Pass, Master, VisitorIn, VisitorOut, Report, MachineAccess, "
            "Company, Department, VisitorType, IsUser) values (?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"),
        {QStringLiteral("Admin"), QStringLiteral("admin")});
    db.execute(QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)"),
               {QStringLiteral("001"), QStringLiteral("Frontgate Demo Works")});

    const char *const departments[][3] = {
        {"ADM", "Administration", "admin@example.com"},
        {"ACC", "Accounts", "accounts@example.com"},
        {"HRD", "Human Resources", "hr@example.com"},
        {"PRD", "Production", "production@example.com"},
    };
    for (const auto &d : departments)
        db.execute(
            QStringLiteral(
                "insert into tbldepartment (departmentcode, departmentname, Email_id, sendmail) values (?, ?, ?, 'N')"),
            {QString::fromLatin1(d[0]), QString::fromLatin1(d[1]), QString::fromLatin1(d[2])});

    const char *const employees[][7] = {
        {"E001", "Asha Menon", "ADM", "Office Manager", "First Floor", "4001", "asha@example.com"},
        {"E002", "Rahul Verma", "ACC", "Accountant", "Second Floor", "4002", "rahul@example.com"},
        {"E003", "Meera Iyer", "HRD", "HR Executive", "Second Floor", "4003", "meera@example.com"},
        {"E004", "Karan Shah", "PRD", "Plant Supervisor", "First Floor", "4004", "karan@example.com"},
    };
    for (const auto &e : employees)
        db.execute(QStringLiteral(
                       "insert into tblemployee (Active, Paycode, EmpName, CompanyCode, Departmentcode, Designation, "
                       "Floor, Telephone, Extno, E_mail) values ('Y', ?, ?, ' ', ?, ?, ?, '', ?, ?)"),
                   {QString::fromLatin1(e[0]), QString::fromLatin1(e[1]), QString::fromLatin1(e[2]),
                    QString::fromLatin1(e[3]), QString::fromLatin1(e[4]), QString::fromLatin1(e[5]),
                    QString::fromLatin1(e[6])});

    for (const char *type : {"Guest", "Vendor", "Contractor", "Interview"})
        db.execute(QStringLiteral("insert into tblVisitorType (VisitorType) values (?)"), {QString::fromLatin1(type)});
    tx.commit();
}

bool isProgramDatabase(Database &db)
{
    // The upgrade adds the other tables; these six and the users' table were always there.
    static const char *const statements[] = {
        "select * from tblvisitormaster where 1 = 0",   "select * from visitortemp where 1 = 0",
        "select * from visitorimg where 1 = 0",         "select * from tblDefaulterMaster where 1 = 0",
        "select * from tblemployee where 1 = 0",        "select * from tbldepartment where 1 = 0",
        "select User_R, Pass from tblUser where 1 = 0",
    };
    try {
        for (const char *statement : statements)
            db.query(QString::fromLatin1(statement));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void createEmbeddedDatabase(const QString &path, bool withDemoData)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file %1 already exists.").arg(QDir::toNativeSeparators(path)));
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = Database::openEmbeddedFile(path, true);
    try {
        createBaseTables(*db);
        if (withDemoData)
            seedDemo(*db);
    } catch (...) {
        db.reset();
        QFile::remove(path);
        throw;
    }
}

} // namespace Schema
