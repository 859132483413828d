/*
 * Builds new databases for the desk. createBaseTables runs the connection dialect's table
 * statements, and seedDemo inserts rows parsed from a tab-separated text file divided into
 * [section] headers; each does its work inside a Transaction and commits only after its last
 * statement. addFirstAdmin inserts one user row. isProgramDatabase probes seven tables with
 * queries that return no rows. createEmbeddedDatabase chains these for a new file and removes the
 * file again when any step throws.
 */
#include "Schema.h"

#include "Database.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Schema {

void createBaseTables(Database &db)
{
    // The commit runs only after every statement returned, so a statement that throws leaves the
    // transaction uncommitted.
    Transaction tx(db);
    for (const QString &statement : db.dialect().createBaseTables())
        db.execute(statement);
    tx.commit();
}

namespace {

// Shared by the demo section "user" and addFirstAdmin: the two parameters are the name and the
// password, and every right column is set to 'Y'.
const QString kUserWithEveryRight = QStringLiteral(
    "insert into tblUser (User_R, Pass, Master, VisitorIn, VisitorOut, Report, MachineAccess, "
    "Company, Department, VisitorType, IsUser) values (?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')");

// The tables the demo data file fills: its section name, the fields of a line, the statement.
struct DemoTable
{
    const char *section;
    // Must equal the number of ? marks in statement: for employee the seven fields fill Paycode,
    // EmpName, Departmentcode, Designation, Floor, Extno and E_mail, while Active, CompanyCode and
    // Telephone are fixed in the statement.
    int fields;
    QString statement;
};

const DemoTable kDemoTables[] = {
    {"user", 2, kUserWithEveryRight},
    {"company", 2, QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)")},
    {"department", 3,
     QStringLiteral(
         "insert into tbldepartment (departmentcode, departmentname, Email_id, sendmail) values (?, ?, ?, 'N')")},
    {"employee", 7,
     QStringLiteral("insert into tblemployee (Active, Paycode, EmpName, CompanyCode, Departmentcode, Designation, "
                    "Floor, Telephone, Extno, E_mail) values ('Y', ?, ?, ' ', ?, ?, ?, '', ?, ?)")},
    {"visitor type", 1, QStringLiteral("insert into tblVisitorType (VisitorType) values (?)")},
};

} // namespace

void seedDemo(Database &db)
{
    const QString path = sharedDataFile(QStringLiteral("demo-desk.txt"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("Cannot read the demo data %1.").arg(QDir::toNativeSeparators(path)));
    const auto malformed = [&path](int line, const QString &what) {
        return DbError(QStringLiteral("The demo data %1, line %2: %3")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(line)
                           .arg(what));
    };

    Transaction tx(db);
    const DemoTable *table = nullptr;
    // Counts every line read, blank and comment lines included, so error messages give the line's
    // real place in the file.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        QString line = QString::fromUtf8(file.readLine());
        // Text mode turns line ends into '\n'; the last line may have none, hence the test.
        line.chop(line.endsWith(QLatin1Char('\n')) ? 1 : 0);
        // A line of only spaces or tabs is skipped; '#' counts only as the very first character,
        // so an indented '#' line is read as a row.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // "[visitor type]" gives "visitor type", which is matched exactly and with case
            // against kDemoTables; an unknown name throws rather than letting rows go to the
            // previous table.
            const QString name = line.mid(1, line.size() - 2);
            table = nullptr;
            for (const DemoTable &t : kDemoTables)
                if (name == QLatin1String(t.section))
                    table = &t;
            if (!table)
                throw malformed(number, QStringLiteral("no table is called [%1].").arg(name));
            continue;
        }
        if (!table)
            throw malformed(number, QStringLiteral("a row before any [table]."));
        // Split keeps empty fields, so "D1\t\tSales" gives three fields and a trailing tab adds
        // one. A department line "D1\tSales" gives two and throws "2 fields where [department] has
        // 3."
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != table->fields)
            throw malformed(number, QStringLiteral("%1 fields where [%2] has %3.")
                                        .arg(fields.size())
                                        .arg(QLatin1String(table->section))
                                        .arg(table->fields));
        // Each field is bound as text, in the order of the statement's ? marks.
        QVariantList values;
        for (const QString &field : fields)
            values << field;
        db.execute(table->statement, values);
    }
    tx.commit();
}

void addFirstAdmin(Database &db)
{
    // A single statement with an empty password string.
    db.execute(kUserWithEveryRight, {QStringLiteral("Admin"), QStringLiteral("")});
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
    // "where 1 = 0" returns no rows but still needs the table and the named columns, so any that
    // is missing makes db.query throw. Only DbError counts as "not ours"; other exceptions pass
    // through.
    try {
        for (const char *statement : statements)
            db.query(QString::fromLatin1(statement));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void createEmbeddedDatabase(const QString &path, Seed seed)
{
    // The cleanup below deletes path, so an existing file must be refused before anything is done
    // to it.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file %1 already exists.").arg(QDir::toNativeSeparators(path)));
    // The result of mkpath is not checked; a folder that could not be made shows up when the file
    // is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = Database::openEmbeddedFile(path, true);
    try {
        createBaseTables(*db);
        if (seed == Seed::Demo)
            seedDemo(*db);
        else if (seed == Seed::FirstAdmin)
            addFirstAdmin(*db);
    } catch (...) {
        // The connection is dropped before the file is removed, then the exception is rethrown
        // unchanged.
        db.reset();
        QFile::remove(path);
        throw;
    }
}

} // namespace Schema
