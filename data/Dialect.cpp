/*
 * Builds the SQL text that differs between the three servers the program runs on (SQLite,
 * PostgreSQL and SQL Server) from one list of tables and columns and one list of indexes.
 * createBaseTables turns kTables into create statements, with column types chosen by columnType,
 * and then adds the indexes that indexesFor gathers; indexStatements and dropIndexStatements
 * replay that same index list against an existing database. upgradeStatements holds fixed steps
 * that bring an older schema up to date, and alreadyDone reads a server's error text to tell a
 * step that was applied before from a real failure. The remaining methods shape single statements:
 * row limits, paging, prefix searches and ODBC connection texts. Nothing here opens or uses a
 * connection; every method only returns text for Database to run.
 */
#include "Dialect.h"

#include "Database.h"

#include <QRegularExpression>

namespace {

// The kinds of column the table list uses; columnType maps each kind to a server type for each
// dialect.
enum class Type { Text, Date, DateTime, Int, Bytes };

// One column as kTables writes it. length is read only for Text columns, where it becomes the
// width or length check, and key is appended after the full type text, so on SQLite and PostgreSQL
// it follows the check clause.
struct Column
{
    const char *name;
    Type type;
    int length = 0;            // longest text the column holds
    const char *key = nullptr; // "primary key" / "unique", when the program relies on it
};

// A table name and its columns in the order the create statement lists them.
struct Table
{
    const char *name;
    std::initializer_list<Column> columns;
};

// Visit columns shared by the visit table and the pass scratch table.
const Table kTables[] = {
    {"tblvisitormaster",
     {{"vid", Type::Text, 12, "primary key"},
      {"ddate", Type::Date},
      {"cvid", Type::Int},
      {"company", Type::Text, 50},
      {"Dept", Type::Text, 3},
      {"paycode", Type::Text, 10},
      {"empcode", Type::Text, 10},
      {"vname", Type::Text, 25},
      {"vaddress", Type::Text, 50},
      {"phoneno", Type::Text, 15},
      {"extno", Type::Text, 5},
      {"floor", Type::Text, 20},
      {"intime", Type::DateTime},
      {"outtime", Type::DateTime},
      {"purpose", Type::Text, 20},
      {"remarks", Type::Text, 150},
      {"path", Type::Text, 255},
      {"CompanyName", Type::Text, 100},
      {"MaterialDeclared", Type::Text, 100},
      {"VisitorType", Type::Text, 100},
      {"AccessCarNo", Type::Text, 50},
      {"ExpiryDate", Type::DateTime},
      {"EmployeeName", Type::Text, 100},
      {"IDType", Type::Text, 100},
      {"IDNO", Type::Text, 100}}},
    {"visitortemp",
     {{"vid", Type::Text, 12},
      {"ddate", Type::Date},
      {"cvid", Type::Int},
      {"company", Type::Text, 50},
      {"Dept", Type::Text, 30},
      {"empname", Type::Text, 25},
      {"empcode", Type::Text, 10},
      {"vname", Type::Text, 25},
      {"vaddress", Type::Text, 50},
      {"phoneno", Type::Text, 15},
      {"extno", Type::Text, 5},
      {"floor", Type::Text, 20},
      {"intime", Type::DateTime},
      {"outtime", Type::DateTime},
      {"purpose", Type::Text, 20},
      {"remarks", Type::Text, 150},
      {"path", Type::Text, 255},
      {"spare", Type::Text, 255},
      {"VisitorType", Type::Text, 100},
      {"AccessCarNo", Type::Text, 50},
      {"MaterialDeclared", Type::Text, 100},
      {"ExpiryDate", Type::DateTime},
      {"EmployeeName", Type::Text, 100},
      {"CompanyName", Type::Text, 100},
      {"IDType", Type::Text, 100},
      {"IDNO", Type::Text, 100}}},
    {"visitorimg", {{"Vid", Type::Text, 12}, {"Image", Type::Bytes}}},
    // Every visit's photo, at the size a pass needs, so that any desk can show and print it.
    {"tblVisitPhoto",
     {{"vid", Type::Text, 12, "primary key"}, {"Photo", Type::Bytes}, {"TakenAt", Type::DateTime}, {"Desk", Type::Text, 64}}},
    {"tblDefaulterMaster",
     {{"vid", Type::Text, 12, "unique"}, {"defaulter", Type::Text, 1}, {"Remarks", Type::Text, 255}}},
    // What a visit flagged on the watch list is recognised by: its name, mobile number and ID number,
    // each made comparable (WatchKeys), so that the check at Save reads a few rows by an index.
    {"tblWatchKey", {{"KeyKind", Type::Text, 1}, {"KeyValue", Type::Text, 100}, {"vid", Type::Text, 12}}},
    {"tblemployee",
     {{"Paycode", Type::Text, 10, "primary key"},
      {"EmpName", Type::Text, 25},
      {"Active", Type::Text, 1},
      {"CompanyCode", Type::Text, 3},
      {"Departmentcode", Type::Text, 3},
      {"Designation", Type::Text, 25},
      {"Floor", Type::Text, 20},
      {"Telephone", Type::Text, 15},
      {"Extno", Type::Text, 5},
      {"E_mail", Type::Text, 50}}},
    {"tbldepartment",
     {{"departmentcode", Type::Text, 3, "primary key"},
      {"departmentname", Type::Text, 30},
      {"Email_id", Type::Text, 30},
      {"sendmail", Type::Text, 1}}},
    {"tblCompany", {{"CompanyCode", Type::Text, 3, "primary key"}, {"CompanyName", Type::Text, 25}}},
    // ValidHours: how long a pass of the type is valid from the in time; null: to the end of the day.
    {"tblVisitorType", {{"VisitorType", Type::Text, 100}, {"ValidHours", Type::Int}}},
    {"tblUser",
     {{"User_R", Type::Text, 25, "primary key"},
      {"Pass", Type::Text, 25},
      {"Master", Type::Text, 1},
      {"VisitorIn", Type::Text, 1},
      {"VisitorOut", Type::Text, 1},
      {"Report", Type::Text, 1},
      {"MachineAccess", Type::Text, 1},
      {"Company", Type::Text, 1},
      {"Department", Type::Text, 1},
      {"VisitorType", Type::Text, 1},
      {"IsUser", Type::Text, 1},
      // The password's Argon2id hash; Pass is then null.
      {"PassHash", Type::Text, 128}}},
    // The audit trail: the program only ever adds rows (AuditTrail).
    {"tblAudit",
     {{"AuditTime", Type::DateTime},
      {"UserName", Type::Text, 100},
      {"Desk", Type::Text, 100},
      {"Action", Type::Text, 40},
      {"Subject", Type::Text, 100}}},
    // A site's settings, kept in the database so that every desk uses the same (SiteSettings).
    {"tblSetting", {{"SettingName", Type::Text, 50, "primary key"}, {"SettingValue", Type::Text, 1000}}},
    // Mails to the hosts of arriving visitors, one per visit, queued with the visit and sent in the
    // background (HostMail); a desk claims a row before sending it, so no two desks send it twice.
    {"tblMailOutbox",
     {{"vid", Type::Text, 12, "primary key"},
      {"Recipient", Type::Text, 50},
      {"Subject", Type::Text, 200},
      {"Body", Type::Text, 2000},
      {"CreatedAt", Type::DateTime},
      {"Attempts", Type::Int},
      {"NextTry", Type::DateTime},
      {"ClaimedBy", Type::Text, 100},
      {"ClaimedAt", Type::DateTime},
      {"SentAt", Type::DateTime},
      {"LastError", Type::Text, 1000}}},
    // Visitors a host announced (ExpectedVisits); vid is the visit stored when the visitor came.
    {"tblExpectedVisit",
     {{"ExpCode", Type::Text, 12, "primary key"},
      {"ExpectedDate", Type::Date},
      {"ExpectedTime", Type::Text, 5},
      {"VisitorName", Type::Text, 25},
      {"CompanyName", Type::Text, 100},
      {"Mobile", Type::Text, 15},
      {"EmployeeName", Type::Text, 25},
      {"DepartmentName", Type::Text, 30},
      {"Purpose", Type::Text, 20},
      {"Note", Type::Text, 150},
      {"vid", Type::Text, 12}}},
};

// Look-ups that run on every keystroke or on every save; the fourth field, when given, limits an
// index to the rows it serves (a partial index on SQLite and PostgreSQL, a filtered one on SQL Server).
const char *const kIndexes[][4] = {
    // Covers the returning-visitor look-up and the watch-list check at Save, which then never read
    // the visits themselves.
    {"ix_visit_visitor", "tblvisitormaster", "vname, vaddress, phoneno, vid"},
    {"ix_visit_phoneno", "tblvisitormaster", "phoneno"},
    {"ix_visit_ddate", "tblvisitormaster", "ddate"},
    {"ix_visit_paycode", "tblvisitormaster", "paycode"},
    {"ix_visit_dept", "tblvisitormaster", "Dept"},
    {"ix_dept_name", "tbldepartment", "departmentname"},
    {"ix_emp_name", "tblemployee", "EmpName"},
    {"ix_emp_dept", "tblemployee", "Departmentcode"},
    {"ix_img_vid", "visitorimg", "Vid"},
    {"ix_watchkey", "tblWatchKey", "KeyValue, KeyKind, vid"},
    {"ix_watchkey_vid", "tblWatchKey", "vid"},
    // Who is inside: the few visits without an out time among a million, by day and in time.
    {"ix_visit_inside", "tblvisitormaster", "ddate, intime", "outtime is null"},
    // The mails still to send, read by every desk's sender every few seconds.
    {"ix_mail_waiting", "tblMailOutbox", "NextTry", "SentAt is null"},
    // The day's expected visitors, read on every keystroke of the visitor's name.
    {"ix_expected_day", "tblExpectedVisit", "ExpectedDate, vid"},
};

// PostgreSQL's prefix searches on the visits compare lower-case texts (Dialect::startsWith); the
// name's index covers the returning-visitor look-up.
const char *const kServerIndexes[][4] = {
    {"ix_visit_vname_prefix", "tblvisitormaster", "lower(vname) text_pattern_ops, vname, vaddress, phoneno"},
    {"ix_visit_phoneno_prefix", "tblvisitormaster", "lower(phoneno) text_pattern_ops"},
};

// The look-up indexes of a dialect: each is name, table, columns and an optional condition.
// The expression a prefix index keeps: the first letters of a column in lower case. The same text in
// the index and the condition, or the server does not see that the index serves it.
QString prefixExpression(const QString &column, int letters)
{
    // For column vname and 3 letters this gives "substr(lower(vname),1,3)". samePrefixLetters
    // calls it again with "?" as the column, giving "substr(lower(?),1,3)", so a query's left side
    // is the very text stored in the index.
    return QStringLiteral("substr(lower(%1),1,%2)").arg(column).arg(letters);
}

// One index in text form. An empty condition means a full index; otherwise createIndex appends the
// condition as a where clause, which makes it a partial index.
struct Index
{
    QString name, table, columns, condition;
};

// Reads one row of kIndexes or kServerIndexes. Rows written with three initialisers leave the
// fourth pointer null, which becomes an empty condition here rather than a null dereference.
Index indexOf(const char *const *ix)
{
    return {QString::fromLatin1(ix[0]), QString::fromLatin1(ix[1]), QString::fromLatin1(ix[2]),
            ix[3] ? QString::fromLatin1(ix[3]) : QString()};
}

// Gathers the indexes in a fixed order: the shared ones, then the lower-case pattern ones for
// PostgreSQL only, then the first-letters ones for every kind but SQL Server. The last loop adds
// one index per column in PrefixColumns for each count from 1 to PrefixLetters. For example, vname
// with 2 letters becomes ix_visit_vname_first2 on "substr(lower(vname),1,2), ddate, cvid".
QList<Index> indexesFor(Dialect::Kind kind)
{
    QList<Index> list;
    for (const auto &ix : kIndexes)
        list << indexOf(ix);
    // text_pattern_ops and lower() in an index column list are PostgreSQL syntax, so these rows go
    // only to that server.
    if (kind == Dialect::PostgreSQL)
        for (const auto &ix : kServerIndexes)
            list << indexOf(ix);
    // The visitor search's: one index per number of first letters, each in the search's order.
    if (kind != Dialect::SqlServer)
        for (const QString &column : Dialect::PrefixColumns)
            for (int letters = 1; letters <= Dialect::PrefixLetters; ++letters)
                list << Index{QStringLiteral("ix_visit_%1_first%2").arg(column).arg(letters),
                              QStringLiteral("tblvisitormaster"),
                              prefixExpression(column, letters) + QStringLiteral(", ddate, cvid"), QString()};
    // The order here is the order in which createBaseTables, indexStatements and
    // dropIndexStatements emit their statements.
    return list;
}

// ifNotExists is either empty or "if not exists " with its trailing space. With that guard,
// ix_mail_waiting becomes "create index if not exists ix_mail_waiting on tblMailOutbox (NextTry)
// where SentAt is null".
QString createIndex(const Index &ix, const QString &ifNotExists)
{
    QString statement = QStringLiteral("create index %1%2 on %3 (%4)").arg(ifNotExists, ix.name, ix.table, ix.columns);
    if (!ix.condition.isEmpty())
        statement += QStringLiteral(" where ") + ix.condition;
    return statement;
}

// Every dialect gets a text type that compares without regard to capitals. SQLite uses a nocase
// collation plus a length check, PostgreSQL uses citext plus a character-count check, and SQL
// Server uses a case-insensitive collation on nvarchar. For example, vid of length 12 on SQLite
// becomes "text collate nocase check (length(vid) <= 12)".
QString columnType(Dialect::Kind kind, const Column &c)
{
    const QString name = QString::fromLatin1(c.name);
    switch (c.type) {
    case Type::Text:
        switch (kind) {
        case Dialect::SQLite:
            return QStringLiteral("text collate nocase check (length(%1) <= %2)").arg(name).arg(c.length);
        case Dialect::PostgreSQL: return QStringLiteral("citext check (char_length(%1) <= %2)").arg(name).arg(c.length);
        case Dialect::SqlServer: return QStringLiteral("nvarchar(%1) collate Latin1_General_CI_AS").arg(c.length);
        }
        // This break is reached only with a kind outside the enum; the function then falls through
        // to the empty result.
        break;
    // SQL Server columns of the Date kind are declared as datetime; the other two servers get a
    // plain date.
    case Type::Date: return kind == Dialect::SqlServer ? QStringLiteral("datetime") : QStringLiteral("date");
    // PostgreSQL names its date-and-time type timestamp; SQLite and SQL Server accept datetime.
    case Type::DateTime: return kind == Dialect::PostgreSQL ? QStringLiteral("timestamp") : QStringLiteral("datetime");
    case Type::Int: return QStringLiteral("integer");
    case Type::Bytes:
        switch (kind) {
        case Dialect::SQLite: return QStringLiteral("blob");
        case Dialect::PostgreSQL: return QStringLiteral("bytea");
        case Dialect::SqlServer: return QStringLiteral("varbinary(max)");
        }
        break;
    }
    // The empty text is returned only for a kind or type that no case above handles.
    return {};
}

} // namespace

// Searches every table, capitals ignored, for a column with the given name. It returns QDate or
// QDateTime for the first match that is a date kind; a name that matches only non-date columns, or
// no column at all, gives UnknownType. For example, "INTIME" gives QDateTime and "vid" gives
// UnknownType. Names repeated across tables, such as ddate, have the same kind in each, so which
// table matches first does not change the answer.
QMetaType::Type Dialect::dateTypeOfColumn(const QString &column)
{
    for (const Table &table : kTables) {
        for (const Column &c : table.columns) {
            // Matching columns that are not date kinds are skipped, so the search goes on through
            // the remaining tables.
            if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
                continue;
            if (c.type == Type::Date)
                return QMetaType::QDate;
            if (c.type == Type::DateTime)
                return QMetaType::QDateTime;
        }
    }
    return QMetaType::UnknownType;
}

QString Dialect::name() const
{
    switch (m_kind) {
    case SQLite: return QStringLiteral("SQLite");
    case PostgreSQL: return QStringLiteral("PostgreSQL");
    case SqlServer: return QStringLiteral("SQL Server");
    }
    return {};
}

// Builds the statements for a new, empty database, meant to run in the order given.
QStringList Dialect::createBaseTables() const
{
    QStringList statements;
    // citext exists only once this extension is installed, so the extension must come before the
    // first table that uses it.
    if (m_kind == PostgreSQL)
        statements << QStringLiteral("create extension if not exists citext");
    for (const Table &table : kTables) {
        QStringList columns;
        for (const Column &c : table.columns) {
            QString def = QString::fromLatin1(c.name) + QLatin1Char(' ') + columnType(m_kind, c);
            // The key clause follows the full type text. On SQLite a vid column therefore becomes
            // "vid text collate nocase check (length(vid) <= 12) primary key".
            if (c.key)
                def += QLatin1Char(' ') + QString::fromLatin1(c.key);
            columns << def;
        }
        // For example: "create table tblCompany (CompanyCode ... primary key, CompanyName ...)".
        statements << QStringLiteral("create table %1 (%2)")
                          .arg(QString::fromLatin1(table.name), columns.join(QStringLiteral(", ")));
    }
    // These index statements carry no "if not exists" guard because the tables were just created;
    // running them against a database that already has the indexes fails.
    for (const Index &ix : indexesFor(m_kind))
        statements << createIndex(ix, QString());
    return statements;
}

// Brings the indexes of an existing database up to date. Each statement is guarded, so running the
// list again over a database that already has the indexes does not fail.
QStringList Dialect::indexStatements() const
{
    QStringList statements;
    // ix_visit_visitor serves everything the older index on the name alone did.
    statements << (m_kind == SqlServer ? QStringLiteral("drop index if exists ix_visit_vname on tblvisitormaster")
                                       : QStringLiteral("drop index if exists ix_visit_vname"));
    // SQL Server has no "if not exists" form of create index, so each statement is prefixed with a
    // test against sys.indexes and sent as one batch.
    for (const Index &ix : indexesFor(m_kind)) {
        if (m_kind == SqlServer)
            statements << QStringLiteral("if not exists (select * from sys.indexes where name = '%1') ").arg(ix.name)
                              + createIndex(ix, QString());
        else
            statements << createIndex(ix, QStringLiteral("if not exists "));
    }
    return statements;
}

// Limits a select to its first rows. SQLite and PostgreSQL append a limit clause. SQL Server needs
// "top N" after the leading select (or select distinct), so the regular expression finds the end
// of that head. For example, "select distinct vname from t" with 20 becomes "select distinct top
// 20 vname from t".
QString Dialect::firstRows(const QString &select, int rows) const
{
    if (m_kind != SqlServer)
        return select + QStringLiteral(" limit ") + QString::number(rows);
    // The regular expression is compiled once and then shared by every call.
    static const QRegularExpression head(QStringLiteral("^\\s*select(\\s+distinct)?\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(select);
    // Text that does not begin with select comes back unchanged, and so without any limit.
    if (!m.hasMatch())
        return select;
    // capturedEnd falls just past the whitespace that follows the head, so the inserted "top N "
    // sits between that whitespace and the rest of the select.
    return select.left(m.capturedEnd()) + QStringLiteral("top %1 ").arg(rows) + select.mid(m.capturedEnd());
}

// Paging: first is the count of rows to skip. For first 40 and rows 20, the result is " limit 20
// offset 40" on SQLite and PostgreSQL, which gives rows 41 to 60. SQL Server's offset and fetch
// clause is accepted only after an order by, so the select must end with one there.
QString Dialect::rowsFrom(const QString &select, int first, int rows) const
{
    if (m_kind == SqlServer)
        return select + QStringLiteral(" offset %1 rows fetch next %2 rows only").arg(first).arg(rows);
    return select + QStringLiteral(" limit %1 offset %2").arg(rows).arg(first);
}

// The visit columns that indexesFor gives first-letter indexes to; their order sets the order in
// which those indexes are created.
const QStringList Dialect::PrefixColumns{QStringLiteral("vname"), QStringLiteral("phoneno")};

// Gives a condition whose left side is exactly the expression a first-letters index holds, so the
// server can use that index. Counts above PrefixLetters are clamped to PrefixLetters, because no
// longer index exists. A count below 1, or any count on SQL Server (which has no such indexes),
// gives empty text, which the caller must leave out. For example, phoneno with 2 gives
// "substr(lower(phoneno),1,2) = substr(lower(?),1,2)", which takes one bound value.
QString Dialect::samePrefixLetters(const QString &column, int letters) const
{
    if (m_kind == SqlServer || letters < 1)
        return QString();
    letters = std::min(letters, int(PrefixLetters));
    return prefixExpression(column, letters) + QStringLiteral(" = ") + prefixExpression(QStringLiteral("?"), letters);
}

QString Dialect::startsWithFilter(const QString &column) const
{
    switch (m_kind) {
    // A unary + on the column is SQLite's way of keeping a term from choosing an index, so this
    // filter only checks the rows that another index, such as a first-letters one, has already
    // found.
    case SQLite: return QStringLiteral("+%1 like ? escape '\\'").arg(column);
    // Appending ||'' makes the expression differ from lower(column) in the PostgreSQL pattern
    // indexes, so this clause cannot pick those indexes and only filters rows found by others.
    case PostgreSQL: return QStringLiteral("(lower(%1)||'') like lower(?) escape '\\'").arg(column);
    case SqlServer: break;
    }
    return startsWith(column);
}

// Counts code points through toUcs4 and caps the result at PrefixLetters. Empty text gives 0,
// which samePrefixLetters turns into no condition.
int Dialect::prefixLettersOf(const QString &typed)
{
    // The servers count characters, not UTF-16 units: an emoji is one letter there.
    return std::min(int(typed.toUcs4().size()), int(PrefixLetters));
}

// The escape character is a single backslash in SQL, the doubled one being C++ escaping; the bound
// value comes from likePrefix, which escapes with that character.
QString Dialect::startsWith(const QString &column) const
{
    // On PostgreSQL, lower() on the column matches the expression of the lower(...)
    // text_pattern_ops indexes, so those indexes can serve this search.
    if (m_kind == PostgreSQL)
        return QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(column);
    return column + QStringLiteral(" like ? escape '\\'");
}

// Drops every index of this dialect that indexesFor lists, guarded so that a missing index is not
// an error.
QStringList Dialect::dropIndexStatements() const
{
    QStringList statements;
    for (const Index &ix : indexesFor(m_kind)) {
        // SQL Server's drop index must name the table the index belongs to; the other two servers
        // name the index alone.
        statements << (m_kind == SqlServer ? QStringLiteral("drop index if exists %1 on %2").arg(ix.name, ix.table)
                                           : QStringLiteral("drop index if exists ") + ix.name);
    }
    return statements;
}

QString Dialect::emptyCounter() const
{
    // Returned as SQL literal text to put into a statement, not as a bound value: null on
    // PostgreSQL, an empty text literal elsewhere.
    return m_kind == PostgreSQL ? QStringLiteral("null") : QStringLiteral("''");
}

// The table name goes into the text unquoted, so it must be a fixed name of the program, in
// keeping with the rule that SQL text is never built from typed input.
QString Dialect::emptyTable(const QString &table) const
{
    // SQLite has no truncate; its delete without a condition is optimised the same way.
    if (m_kind == SQLite)
        return QStringLiteral("delete from ") + table;
    return QStringLiteral("truncate table ") + table;
}

// Fixed upgrade steps for a database of an older shape, run in the order given. A step applied
// before fails, and its error text is what alreadyDone recognises. The order carries the
// dependencies: tblVisitorType is created before ValidHours is added to it, and the new tblUser
// columns are added before the update that fills them for Admin.
QStringList Dialect::upgradeStatements() const
{
    switch (m_kind) {
    // Here VisitorType is first added at 50 (or 25) characters and then widened to 100 by the
    // later alter column steps; citext and SQLite text have no width, so the other lists have no
    // such steps.
    case SqlServer:
        return {
            QStringLiteral(
                "Alter Table tblVisitorMaster Add CompanyName nvarchar(100),MaterialDeclared nvarchar(100),VisitorType nvarchar(50),AccessCarNo nvarchar(50)"),
            QStringLiteral("Alter Table tblVisitorMaster Add ExpiryDate DateTime"),
            QStringLiteral("Create table tblCompany (CompanyCode char(3),CompanyName nvarchar(25))"),
            QStringLiteral(
                "Alter Table VisitorTemp Add VisitorType nvarchar(50),AccessCarNo nvarchar(50),MaterialDeclared nvarchar(50)"),
            QStringLiteral("Alter Table VisitorTemp Add ExpiryDate DateTime"),
            QStringLiteral("Alter Table tblVisitorMaster Add EmployeeName nvarchar(100)"),
            QStringLiteral("Alter Table VisitorTemp Add EmployeeName nvarchar(100)"),
            QStringLiteral("Create table tblVisitorType (VisitorType nvarchar(25))"),
            QStringLiteral("Alter Table tblVisitorType alter column VisitorType nvarchar(100)"),
            QStringLiteral("Alter Table tblVisitorMaster alter column VisitorType nvarchar(100)"),
            QStringLiteral("Alter Table VisitorTemp alter column VisitorType nvarchar(100)"),
            QStringLiteral("Alter table VisitorTemp Add CompanyName Nvarchar(100)"),
            QStringLiteral("Alter table tblVisitorMaster Add IDType nvarchar(100), IDNO nvarchar(100)"),
            QStringLiteral("Alter table visitorTemp Add IDType nvarchar(100), IDNO nvarchar(100)"),
            QStringLiteral("Alter taBle visitortemp alter column MaterialDeclared nvarchar(100)"),
            QStringLiteral(
                "Alter Table tblUser add Company char(1), Department char(1), VisitorType char(1), IsUser Char(1)"),
            QStringLiteral(
                "Update tblUser Set Master = 'Y', VisitorIn = 'Y', VisitorOut = 'Y',Report = 'Y',MachineAccess = 'Y',Company = 'Y',Department = 'Y',VisitorType = 'Y',IsUser = 'Y' where User_R = 'Admin'"),
            QStringLiteral("Alter Table tblVisitorType Add ValidHours int"),
            QStringLiteral("Create table tblWatchKey (KeyKind nvarchar(1), KeyValue nvarchar(100), vid nvarchar(12))"),
            QStringLiteral("Create table tblVisitPhoto (vid nvarchar(12) primary key, Photo varbinary(max), TakenAt "
                           "DateTime, Desk nvarchar(64))"),
            QStringLiteral("Alter Table tblUser Add PassHash nvarchar(128)"),
            QStringLiteral(
                "Create table tblAudit (AuditTime datetime, UserName nvarchar(100), Desk nvarchar(100), Action nvarchar(40), Subject nvarchar(100))"),
            QStringLiteral("Create table tblSetting (SettingName nvarchar(50) primary key, SettingValue nvarchar(1000))"),
            QStringLiteral("Create table tblMailOutbox (vid nvarchar(12) primary key, Recipient nvarchar(50), Subject "
                           "nvarchar(200), Body nvarchar(2000), CreatedAt DateTime, Attempts int, NextTry DateTime, "
                           "ClaimedBy nvarchar(100), ClaimedAt DateTime, SentAt DateTime, LastError nvarchar(1000))"),
            QStringLiteral("Create table tblExpectedVisit (ExpCode nvarchar(12) primary key, ExpectedDate datetime, "
                           "ExpectedTime nvarchar(5), VisitorName nvarchar(25), CompanyName nvarchar(100), Mobile "
                           "nvarchar(15), EmployeeName nvarchar(25), DepartmentName nvarchar(30), Purpose nvarchar(20), "
                           "Note nvarchar(150), vid nvarchar(12))"),
        };
    case PostgreSQL:
        // One statement per step, as on SQL Server: a multi-column add is all or nothing.
        return {
            QStringLiteral(
                "alter table tblVisitorMaster add CompanyName citext, add MaterialDeclared citext, add VisitorType citext, add AccessCarNo citext"),
            QStringLiteral("alter table tblVisitorMaster add ExpiryDate timestamp"),
            QStringLiteral(
                "create table tblCompany (CompanyCode citext, CompanyName citext check (char_length(CompanyName) <= 25))"),
            QStringLiteral(
                "alter table VisitorTemp add VisitorType citext, add AccessCarNo citext, add MaterialDeclared citext"),
            QStringLiteral("alter table VisitorTemp add ExpiryDate timestamp"),
            QStringLiteral("alter table tblVisitorMaster add EmployeeName citext"),
            QStringLiteral("alter table VisitorTemp add EmployeeName citext"),
            QStringLiteral("create table tblVisitorType (VisitorType citext)"),
            QStringLiteral("alter table VisitorTemp add CompanyName citext"),
            QStringLiteral("alter table tblVisitorMaster add IDType citext, add IDNO citext"),
            QStringLiteral("alter table visitorTemp add IDType citext, add IDNO citext"),
            QStringLiteral(
                "alter table tblUser add Company citext, add Department citext, add VisitorType citext, add IsUser citext"),
            QStringLiteral(
                "update tblUser set Master = 'Y', VisitorIn = 'Y', VisitorOut = 'Y', Report = 'Y', MachineAccess = 'Y', Company = 'Y', Department = 'Y', VisitorType = 'Y', IsUser = 'Y' where User_R = 'Admin'"),
            QStringLiteral("alter table tblVisitorType add ValidHours integer"),
            QStringLiteral("create table tblWatchKey (KeyKind citext check (char_length(KeyKind) <= 1), KeyValue citext "
                           "check (char_length(KeyValue) <= 100), vid citext check (char_length(vid) <= 12))"),
            QStringLiteral("create table tblVisitPhoto (vid citext check (char_length(vid) <= 12) primary key, Photo "
                           "bytea, TakenAt timestamp, Desk citext check (char_length(Desk) <= 64))"),
            QStringLiteral("alter table tblUser add PassHash text"),
            QStringLiteral(
                "create table tblAudit (AuditTime timestamp, UserName citext, Desk citext, Action citext, Subject citext)"),
            QStringLiteral("create table tblSetting (SettingName citext check (char_length(SettingName) <= 50) primary "
                           "key, SettingValue citext check (char_length(SettingValue) <= 1000))"),
            QStringLiteral("create table tblMailOutbox (vid citext check (char_length(vid) <= 12) primary key, Recipient "
                           "citext check (char_length(Recipient) <= 50), Subject citext check (char_length(Subject) <= "
                           "200), Body citext check (char_length(Body) <= 2000), CreatedAt timestamp, Attempts integer, "
                           "NextTry timestamp, ClaimedBy citext check (char_length(ClaimedBy) <= 100), ClaimedAt "
                           "timestamp, SentAt timestamp, LastError citext check (char_length(LastError) <= 1000))"),
            QStringLiteral("create table tblExpectedVisit (ExpCode citext check (char_length(ExpCode) <= 12) primary key, "
                           "ExpectedDate date, ExpectedTime citext check (char_length(ExpectedTime) <= 5), VisitorName citext "
                           "check (char_length(VisitorName) <= 25), CompanyName citext check (char_length(CompanyName) <= 100), "
                           "Mobile citext check (char_length(Mobile) <= 15), EmployeeName citext check "
                           "(char_length(EmployeeName) <= 25), DepartmentName citext check (char_length(DepartmentName) <= 30), "
                           "Purpose citext check (char_length(Purpose) <= 20), Note citext check (char_length(Note) <= 150), "
                           "vid citext check (char_length(vid) <= 12))"),
        };
    case SQLite:
        // SQLite adds one column per statement; text columns here have no fixed width to widen.
        return {
            QStringLiteral("alter table tblVisitorMaster add CompanyName text collate nocase"),
            QStringLiteral("alter table tblVisitorMaster add MaterialDeclared text collate nocase"),
            QStringLiteral("alter table tblVisitorMaster add VisitorType text collate nocase"),
            QStringLiteral("alter table tblVisitorMaster add AccessCarNo text collate nocase"),
            QStringLiteral("alter table tblVisitorMaster add ExpiryDate datetime"),
            QStringLiteral(
                "create table tblCompany (CompanyCode text collate nocase, CompanyName text collate nocase check (length(CompanyName) <= 25))"),
            QStringLiteral("alter table VisitorTemp add VisitorType text collate nocase"),
            QStringLiteral("alter table VisitorTemp add AccessCarNo text collate nocase"),
            QStringLiteral("alter table VisitorTemp add MaterialDeclared text collate nocase"),
            QStringLiteral("alter table VisitorTemp add ExpiryDate datetime"),
            QStringLiteral("alter table tblVisitorMaster add EmployeeName text collate nocase"),
            QStringLiteral("alter table VisitorTemp add EmployeeName text collate nocase"),
            QStringLiteral("create table tblVisitorType (VisitorType text collate nocase)"),
            QStringLiteral("alter table VisitorTemp add CompanyName text collate nocase"),
            QStringLiteral("alter table tblVisitorMaster add IDType text collate nocase"),
            QStringLiteral("alter table tblVisitorMaster add IDNO text collate nocase"),
            QStringLiteral("alter table visitorTemp add IDType text collate nocase"),
            QStringLiteral("alter table visitorTemp add IDNO text collate nocase"),
            QStringLiteral("alter table tblUser add Company text collate nocase"),
            QStringLiteral("alter table tblUser add Department text collate nocase"),
            QStringLiteral("alter table tblUser add VisitorType text collate nocase"),
            QStringLiteral("alter table tblUser add IsUser text collate nocase"),
            QStringLiteral(
                "update tblUser set Master = 'Y', VisitorIn = 'Y', VisitorOut = 'Y', Report = 'Y', MachineAccess = 'Y', Company = 'Y', Department = 'Y', VisitorType = 'Y', IsUser = 'Y' where User_R = 'Admin'"),
            QStringLiteral("alter table tblVisitorType add ValidHours integer"),
            QStringLiteral("create table tblWatchKey (KeyKind text collate nocase check (length(KeyKind) <= 1), KeyValue "
                           "text collate nocase check (length(KeyValue) <= 100), vid text collate nocase check "
                           "(length(vid) <= 12))"),
            QStringLiteral("create table tblVisitPhoto (vid text collate nocase check (length(vid) <= 12) primary key, "
                           "Photo blob, TakenAt datetime, Desk text collate nocase check (length(Desk) <= 64))"),
            QStringLiteral("alter table tblUser add PassHash text"),
            QStringLiteral(
                "create table tblAudit (AuditTime datetime, UserName text collate nocase, Desk text collate nocase, Action text collate nocase, Subject text collate nocase)"),
            QStringLiteral("create table tblSetting (SettingName text collate nocase check (length(SettingName) <= 50) "
                           "primary key, SettingValue text collate nocase check (length(SettingValue) <= 1000))"),
            QStringLiteral("create table tblMailOutbox (vid text collate nocase check (length(vid) <= 12) primary key, "
                           "Recipient text collate nocase check (length(Recipient) <= 50), Subject text collate nocase "
                           "check (length(Subject) <= 200), Body text collate nocase check (length(Body) <= 2000), "
                           "CreatedAt datetime, Attempts integer, NextTry datetime, ClaimedBy text collate nocase check "
                           "(length(ClaimedBy) <= 100), ClaimedAt datetime, SentAt datetime, LastError text collate "
                           "nocase check (length(LastError) <= 1000))"),
            QStringLiteral("create table tblExpectedVisit (ExpCode text collate nocase check (length(ExpCode) <= 12) primary "
                           "key, ExpectedDate date, ExpectedTime text collate nocase check (length(ExpectedTime) <= 5), "
                           "VisitorName text collate nocase check (length(VisitorName) <= 25), CompanyName text collate nocase "
                           "check (length(CompanyName) <= 100), Mobile text collate nocase check (length(Mobile) <= 15), "
                           "EmployeeName text collate nocase check (length(EmployeeName) <= 25), DepartmentName text collate "
                           "nocase check (length(DepartmentName) <= 30), Purpose text collate nocase check (length(Purpose) <= "
                           "20), Note text collate nocase check (length(Note) <= 150), vid text collate nocase check "
                           "(length(vid) <= 12))"),
        };
    }
    // Reached only with a kind outside the enum; the result is then no steps.
    return {};
}

// Fragments of the error texts meaning that an object or column already exists. Matching in
// containsAny is case-sensitive, so leaving off a leading letter, as in "olumn names", lets a
// fragment match whether the message capitalises that letter or not.
QStringList Dialect::alreadyDoneFragments() const
{
    switch (m_kind) {
    case SqlServer:
        return {QStringLiteral("There is already an object named "),
                QStringLiteral("olumn names in each table must be uniqu"),
                QStringLiteral("already has a primary key defined on it")};
    case PostgreSQL: return {QStringLiteral("already exists")};
    case SQLite: return {QStringLiteral("already exists"), QStringLiteral("duplicate column name")};
    }
    return {};
}

// Takes one bound value, the database name, and gives a row when that database exists. It is empty
// on SQLite, where the embedded database is a file rather than a database on a server.
QString Dialect::databaseExistsQuery() const
{
    switch (m_kind) {
    case SqlServer: return QStringLiteral("Select Name from sysDatabases where Name = ?");
    // Names are compared without regard to capitals here as everywhere else.
    case PostgreSQL: return QStringLiteral("select datname from pg_database where lower(datname) = lower(?)");
    case SQLite: break;
    }
    return {};
}

namespace {
// Stops at the first fragment found; an empty list of fragments gives false.
bool containsAny(const QString &text, const QStringList &fragments)
{
    for (const QString &fragment : fragments) {
        if (text.contains(fragment, Qt::CaseSensitive))
            return true;
    }
    return false;
}
} // namespace

// True when the server's text says a step was already applied, so the caller can treat that step
// as done rather than failed.
bool Dialect::alreadyDone(const QString &serverText) const
{
    return containsAny(serverText, alreadyDoneFragments());
}

// Four statements: three device tables and a card-number column on the employee table. SQL Server
// gets its own bracketed text with a server collation, and every other kind gets the second list.
QStringList Dialect::deviceTableStatements() const
{
    if (m_kind == SqlServer)
        return {
            QStringLiteral(
                "CREATE TABLE [dbo].[tblZKBIOMaster] ( [ID] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Name] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [IP] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [PortNo] [int] NULL , [Pass] [int] NULL ) ON [PRIMARY]"),
            QStringLiteral(
                "CREATE TABLE [dbo].[tblZKFinger] ( [Machine] [int] NULL , [EnrollNo] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [UName] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Password] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Priv] [int] NULL , [templ] [ntext] COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [CardNumber] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Enabled] [int] NULL , [TZS] [int] NULL , [FingerNo] [int] NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"),
            QStringLiteral(
                "CREATE TABLE [dbo].[tblBioFinger] ([EMachineNumber] [int] NULL , [EnrollNumber] [int] NULL , [FingerNumber] [int] NULL , [Privilige] [int] NULL , [Password] [int] NULL , [FPData] [ntext] COLLATE SQL_Latin1_General_CP1_CI_AS NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"),
            QStringLiteral("Alter Table [dbo].[TblEmployee] add ProxCardNo char(10)"),
        };
    return {
        QStringLiteral(
            "create table tblZKBIOMaster (ID text collate nocase, Name text collate nocase, IP text collate nocase, PortNo integer, Pass integer)"),
        QStringLiteral(
            "create table tblZKFinger (Machine integer, EnrollNo text collate nocase, UName text collate nocase, Password text collate nocase, Priv integer, templ text, CardNumber text collate nocase, Enabled integer, TZS integer, FingerNo integer)"),
        QStringLiteral(
            "create table tblBioFinger (EMachineNumber integer, EnrollNumber integer, FingerNumber integer, Privilige integer, Password integer, FPData text)"),
        QStringLiteral("alter table tblemployee add ProxCardNo text collate nocase check (length(ProxCardNo) <= 10)"),
    };
}

// On SQL Server the primary-key fragment of alreadyDone is left out, so that message counts as a
// failure for these statements. Every other kind uses alreadyDone unchanged.
bool Dialect::deviceTableAlreadyDone(const QString &serverText) const
{
    if (m_kind == SqlServer)
        return containsAny(serverText, {QStringLiteral("There is already an object named "),
                                        QStringLiteral("olumn names in each table must be uniqu")});
    return alreadyDone(serverText);
}

// Takes two bound values: the name to attach under and the data file's path.
QString Dialect::attachDatabaseStatement()
{
    return QStringLiteral("sp_attach_db ?, ?");
}

// Gives an ODBC text that names the SQL Server driver and connects to the master database. Each
// value goes through odbcValue, so a server name holding ';' is braced and cannot end its value
// early or add a keyword.
QString Dialect::sqlServerMasterConnection(const QString &server, const QString &userId, const QString &password)
{
    return QStringLiteral("driver={SQL SERVER};Server=") + odbcValue(server) + QStringLiteral(";uid=")
           + odbcValue(userId) + QStringLiteral(";pwd=") + odbcValue(password) + QStringLiteral(";database=Master ");
}

// Unlike the other values, the database name is always braced, with each '}' doubled. For example,
// a name a}b becomes "database={a}}b}".
QString Dialect::sqlServerDatabaseConnection(const QString &server, const QString &userId, const QString &password,
                                             const QString &database)
{
    QString braced = database;
    braced.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QStringLiteral("driver={SQL SERVER};Server=") + odbcValue(server) + QStringLiteral(";uid=")
           + odbcValue(userId) + QStringLiteral(";pwd=") + odbcValue(password) + QStringLiteral(";database={") + braced
           + QLatin1Char('}');
}
