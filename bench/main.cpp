// frontgate-bench: fills a database with years of visits through the program's own schema code and
// times every statement the desk runs while an operator types or saves, beside the same statement on
// a copy without the look-up indexes; then the visitor report against libxlsxwriter, the start-up
// and the memory of a desk. Prints one Markdown section per dialect.
#include "AppState.h"
#include "CompanyQueries.h"
#include "ConfigFile.h"
#include "DefaulterMasterQueries.h"
#include "DefaulterQueries.h"
#include "DepartmentQueries.h"
#include "DeskQueries.h"
#include "EmployeeQueries.h"
#include "ExpectedVisits.h"
#include "InsideQueries.h"
#include "Probes.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "Timing.h"
#include "UserQueries.h"
#include "VisitGenerator.h"
#include "VisitId.h"
#include "VisitPhotos.h"
#include "VisitQueries.h"
#include "VisitStore.h"
#include "VisitorSearchQueries.h"
#include "VisitorTypeQueries.h"
#include "WatchKeys.h"

#include <QApplication>
#include <memory>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <cstdio>

namespace {

// Standard output carries only the Markdown tables. Child processes of this program print their
// probe results through it too, and runChild reads those back, so progress and errors must go
// through say instead.
QTextStream out(stdout);

// Writes one line to standard error and ends it with endl, so each progress line shows at once
// even while standard output is being captured.
void say(const QString &line)
{
    QTextStream(stderr) << line << Qt::endl;
}

// One timed statement (or group of statements) and its targets in milliseconds (0: none).
struct Case
{
    QString name;
    // The target in milliseconds for embedded SQLite. Zero means no target: the Met column shows a
    // dash and runDialect counts the case as met.
    double targetEmbedded = 0;
    double targetServer = 0;
    // Gets the connection to time and the run index. Each case uses the index to pick a different
    // key on each run.
    std::function<void(Database &, int)> work;
};

// Keys read back from the database, so that a database filled earlier is measured the same way.
struct Keys
{
    // The names of the visits whose cvid is 1 or 100. phones and vids hold the same visits' values
    // at the same positions.
    QStringList names;
    QStringList phones;
    QStringList vids;
    // The vids of the visits dated lastDay. The photo and out-time cases work on these.
    QStringList todaysVids;
    QStringList departments;
    QStringList watchListedNames;
    QDate busiestDay;
    // The latest ddate stored, which every case treats as today.
    QDate lastDay;
};

Keys readKeys(Database &db)
{
    Keys k;
    // One pass over these visits fills the three lists together, so that index n of each list
    // belongs to the same visit.
    for (ResultSet rs = db.query(QStringLiteral("select vid, vname, phoneno from tblvisitormaster where cvid = 1 "
                                                "or cvid = 100"));
         !rs.eof(); rs.moveNext()) {
        k.vids << rs.text(0);
        k.names << rs.text(1);
        k.phones << rs.text(2);
    }
    for (ResultSet rs = db.query(QStringLiteral("select departmentname from tbldepartment")); !rs.eof(); rs.moveNext())
        k.departments << rs.text(0);
    for (ResultSet rs = db.query(QStringLiteral("select b.vname from tblDefaulterMaster a, tblvisitormaster b "
                                                "where a.vid = b.vid"));
         !rs.eof(); rs.moveNext())
        k.watchListedNames << rs.text(0);
    // Days are ordered by visit count, highest first; on a tie the later date comes first. date()
    // below reads the busiest day from the first row.
    ResultSet busiest = db.query(QStringLiteral("select ddate, count(*) from tblvisitormaster group by ddate "
                                                "order by 2 desc, 1 desc"),
                                 {}, 1);
    k.busiestDay = busiest.date(QStringLiteral("ddate"));
    // The maximum is named ddate so that it is read by the same column name as the busiest day.
    k.lastDay =
        db.query(QStringLiteral("select max(ddate) as ddate from tblvisitormaster")).date(QStringLiteral("ddate"));
    // Binds lastDay as the parameter, so todaysVids holds every visit of the latest stored day.
    for (ResultSet rs = db.query(QStringLiteral("select vid from tblvisitormaster where ddate = ?"), {k.lastDay});
         !rs.eof(); rs.moveNext())
        k.todaysVids << rs.text(0);
    return k;
}

// What an operator types into a look-up: a prefix of `letters` letters of a stored text, or with 0
// letters a prefix that matches nothing. Each length is a row of its own: one slow kind of key must
// not hide among fast ones.
QString typed(const QStringList &texts, int i, int letters, const QString &nothing)
{
    // Spreads runs over the stored texts. For example, with 1000 texts, i = 2 and 3 letters, the
    // index is 15838 % 1000 = 838, and the result is that text's first three letters. texts must
    // not be empty when letters is above 0. With runs in the thousands, the product stays far
    // inside int.
    return letters == 0 ? nothing : texts.at((i * 7919) % texts.size()).left(letters);
}

QString prefixName(int letters)
{
    // Builds labels such as "1 letter", "3 letters" or "no match" for the table rows.
    return letters == 0 ? QStringLiteral("no match") : QStringLiteral("%1 letter%2").arg(letters).arg(letters > 1 ? "s" : "");
}

// The lambdas hold k by reference, so the Keys passed in must live as long as the returned list.
// runDialect keeps its keys for the whole statement loop.
QList<Case> cases(const Keys &k)
{
    // Picks a stored name for run i. For example, with 500 names and i = 1, the index is 104729 %
    // 500 = 229.
    auto name = [&k](int i) { return k.names.at((i * 104729) % k.names.size()); };
    // One visitor in five named at the Save check is on the watch list.
    auto checkedName = [&k, name](int i) {
        // When i % 5 is 0 and the watch list has names, the name comes from the watch list. For
        // example, i = 10 with 300 listed names gives watchListedNames[10], while i = 7 gives
        // name(7). With an empty watch list, every run uses name(i).
        return i % 5 == 0 && !k.watchListedNames.isEmpty() ? k.watchListedNames.at(i % k.watchListedNames.size())
                                                           : name(i);
    };
    // A copy of the latest day, so the Save lambda can capture a value rather than the Keys.
    const QDate saveDay = k.lastDay;
    // i % 4 cycles through 0 to 3 letters, and 0 letters gives "Zq", which matches nothing. So one
    // run in four is a look-up that finds no department.
    QList<Case> list{
        {QStringLiteral("Department look-up, entry window"), 0.2, 2,
         [&k](Database &db, int i) { VisitQueries(db).departmentsStartingWith(typed(k.departments, i, i % 4, "Zq")); }},
    };
    // Each prefix length gets a row of its own. The final 0 gives "Xqz", which matches no stored
    // name.
    for (int letters : {1, 2, 3, 4, 0})
        list << Case{QStringLiteral("Returning-visitor look-up, entry window, %1").arg(prefixName(letters)), 0.2, 1,
                     [&k, letters](Database &db, int i) {
                         VisitQueries(db).returningVisitorsStartingWith(typed(k.names, i, letters, "Xqz"));
                     }};
    list << Case{QStringLiteral("Expected-visitor look-up, entry window (today's, 1 to 3 letters)"), 0.2, 1,
                 [&k](Database &db, int i) {
                     // 1 + i % 3 gives 1, 2 and 3 letters in turn, so this look-up never runs with
                     // an empty box.
                     ExpectedQueries(db).arrivingStartingWith(k.lastDay, typed(k.names, i, 1 + i % 3, "Xqz"),
                                                              VisitQueries::LookupRows);
                 }};
    // The search does nothing for an empty box: no row for one.
    for (int letters : {1, 2, 3, 4, 0})
        list << Case{QStringLiteral("Visitor search by name, first screen, %1").arg(prefixName(letters)), 3, 5,
                     [&k, letters](Database &db, int i) {
                         VisitorSearchQueries(db).byVisitorName(typed(k.names, i, letters, "Xqz"));
                     }};
    // With 0 the label reads "no match, digit", and the typed text is "0000".
    for (int letters : {1, 2, 3, 4, 0})
        list << Case{QStringLiteral("Visitor search by mobile number, first screen, %1 digit%2")
                         .arg(letters == 0 ? QStringLiteral("no match,") : QString::number(letters))
                         .arg(letters > 1 ? "s" : ""),
                     3, 5, [&k, letters](Database &db, int i) {
                         VisitorSearchQueries(db).byMobileNo(typed(k.phones, i, letters, "0000"));
                     }};
    list << QList<Case>{
        {QStringLiteral("Department look-up, employee master"), 0.2, 2,
         [&k](Database &db, int i) { EmployeeQueries(db).departmentsStartingWith(typed(k.departments, i, i % 4, "Zq")); }},
        // The defaulter master lists the whole watch list for an empty box: that is one of its runs.
        {QStringLiteral("Watch-list search by visitor name, defaulter master (empty box included)"), 1, 5,
         [&k](Database &db, int i) {
             // i % 5 decides the box. 4 gives an empty box, which lists the whole watch list. 0
             // gives "Xqz", which matches nothing. 1 to 3 give that many letters of a watch-listed
             // name.
             DefaulterMasterQueries(db).list(DefaulterSearch::VisitorName,
                                             i % 5 == 4 ? QString() : typed(k.watchListedNames, i, i % 5, "Xqz"));
         }},
        {QStringLiteral("Next visitor ID of the busiest day (New)"), 0.2, 2,
         [&k](Database &db, int) { VisitQueries(db).highestCounter(k.busiestDay); }},
        {QStringLiteral("Duplicate-ID check (Save)"), 0.2, 2,
         [&k](Database &db, int i) { VisitQueries(db).idTaken(k.vids.at((i * 31) % k.vids.size())); }},
        {QStringLiteral("Watch-list check by name, mobile and ID number (Save)"), 0.05, 0.5,
         [checkedName](Database &db, int i) {
             // The mobile number is fixed and the third key is empty. The result is discarded;
             // only the time is measured.
             WatchKeys::firstMatch(db, checkedName(i), QStringLiteral("9800000000"), QString());
         }},
        // The desk's Save: the checks, the rows and the photo (file and stored copy) in one transaction.
        // The next ID is New's query, made once here, not at every save.
        {QStringLiteral("Whole save of a new visit (Save's checks, rows, photo)"), 5, 15,
         [saveDay, checkedName, counter = std::make_shared<std::optional<int>>()](Database &db, int i) {
             // The counter lives in a shared_ptr captured by value. So every copy of this Case's
             // function, and every run on either database, draws from one sequence.
             VisitQueries visits(db);
             // The first run asks New's query once. An empty day gives 0, so the first saved
             // counter is 1.
             if (!*counter)
                 *counter = visits.highestCounter(saveDay).value_or(0);
             VisitRow v;
             v.date = saveDay;
             // Increments before use. If the highest counter was 57, the runs save 58, 59 and so
             // on, so no run reuses an ID the day already holds.
             v.counter = ++**counter;
             v.vid = VisitId(saveDay, v.counter).text();
             // i + 1 shifts the watch-listed turn: run 4 saves checkedName(5), a watch-listed
             // name, as do runs 9, 14 and so on.
             v.name = checkedName(i + 1);
             v.address = QStringLiteral("12, MG Road, Pune");
             v.phone = QStringLiteral("9800000000");
             v.inTime = QDateTime(saveDay, QTime(9, 30));
             // The pass runs four hours from 09:30, so it ends at 13:30.
             v.expiry = v.inTime.addSecs(4 * 3600);
             v.purpose = QStringLiteral("Official");
             v.employeeName = QStringLiteral("Asha Menon");
             v.visitorType = QStringLiteral("Guest");
             // A DbError here ends the whole benchmark: main catches it and exits with 1.
             if (!visits.departmentExists(QStringLiteral("Administration")))
                 throw DbError(QStringLiteral("the save's checks refused a new visit"));
             // The match is ignored, so a watch-listed name is still saved. The run pays for the
             // check the way Save does.
             WatchKeys::firstMatch(db, v.name, v.phone, QString());
             PassRow pass;
             pass.vid = v.vid;
             pass.date = v.date;
             pass.counter = v.counter;
             pass.name = v.name;
             pass.inTime = v.inTime;
             pass.department = QStringLiteral("Administration");
             // The desk's own store: the ID test, the validity, both rows and the photo file.
             static const QImage photo = [] {
                 // Runs once, on the first call: it makes the Photo folder and one 240 × 300
                 // picture that every later save reuses.
                 QDir().mkpath(programPath(QStringLiteral("Photo")));
                 QImage picture(240, 300, QImage::Format_RGB32);
                 picture.fill(QColor(40, 120, 200));
                 return picture;
             }();
             const StoreOutcome stored = NewVisit::store(visits, v, pass, QStringLiteral("Administration"), photo);
             // A refused store throws, so a failing save stops the run instead of timing a
             // shortcut.
             if (!stored.stored())
                 throw DbError(QStringLiteral("the save stored nothing: ") + stored.detail);
         }},
        {QStringLiteral("Photo into the database: a 1280 x 960 picture made 480 px JPEG and stored"), 0, 0,
         [&k](Database &db, int i) {
             // The large picture is built once; each run pays only for scaling, encoding and
             // storing it.
             static const QImage picture = [] {
                 QImage p(1280, 960, QImage::Format_RGB32);
                 p.fill(QColor(90, 60, 30));
                 return p;
             }();
             // Each photo store is committed in a transaction of its own, so every run includes a
             // commit.
             Transaction tx(db);
             // Runs rotate over today's visits. Once the runs outnumber today's visits, a visit is
             // given a photo again.
             VisitPhotos::store(db, k.todaysVids.at(i % k.todaysVids.size()), picture);
             tx.commit();
         }},
        {QStringLiteral("Out-time update, out-entry window (load, check, store)"), 5, 15,
         [&k](Database &db, int i) {
             VisitQueries visits(db);
             const QString vid = k.todaysVids.at(i % k.todaysVids.size());
             // Loads the visit first, as the out-entry window does, before the out time is
             // written.
             visits.visit(vid);
             // Every run writes 18:00 on the latest day, so repeated runs rewrite the same visits'
             // out times.
             visits.recordOutTime(vid, QDateTime(k.lastDay, QTime(18, 0)));
         }},
        {QStringLiteral("Defaulter viewer, open"), 0, 0,
         [&k](Database &db, int i) {
             DefaulterQueries(db).recordsNamed(k.watchListedNames.at(i % k.watchListedNames.size()));
         }},
        {QStringLiteral("Department master grid"), 0, 0,
         [](Database &db, int) { DepartmentQueries(db).list(false, QString()); }},
        {QStringLiteral("Employee master grid"), 0, 0,
         [](Database &db, int) { EmployeeQueries(db).list(true, QString()); }},
        {QStringLiteral("Company master grid"), 0, 0,
         [](Database &db, int) { CompanyQueries(db).list(false, QString()); }},
        {QStringLiteral("Visitor type list"), 0, 0, [](Database &db, int) { VisitorTypeQueries(db).all(); }},
        {QStringLiteral("User master grid"), 0, 0, [](Database &db, int) { UserQueries(db).list(QString()); }},
        {QStringLiteral("Defaulter master grid, whole watch list"), 0, 0,
         [](Database &db, int) { DefaulterMasterQueries(db).list(DefaulterSearch::VisitorName, QString()); }},
        {QStringLiteral("Inside Now: today's list, earlier days, figures"), 0, 0,
         [&k](Database &db, int) {
             InsideQueries inside(db);
             // The three statements of the Inside Now window are timed as one case. Noon of the
             // latest day is the time given to the figures.
             inside.insideSince(k.lastDay);
             inside.notCheckedOutBefore(k.lastDay);
             inside.counts(k.lastDay, QDateTime(k.lastDay, QTime(12, 0)));
         }},
        {QStringLiteral("Main window: any visit, employee, department"), 0, 0,
         [](Database &db, int) {
             DeskQueries desk(db);
             // The main window's three checks are timed together as one case.
             desk.anyVisit();
             desk.anyEmployee();
             desk.anyDepartment();
         }},
    };
    // The list order is the order of the rows in the printed table.
    return list;
}

QString ms(double v)
{
    // Keeps about three significant figures. For example, 250.4 prints as "250", 12.345 as "12.3"
    // and 0.1234 as "0.123".
    return v >= 100 ? QString::number(v, 'f', 0) : v >= 10 ? QString::number(v, 'f', 1) : QString::number(v, 'f', 3);
}

struct Settings
{
    QString dialect; // sqlite or postgres
    QString home;    // program folder of the benchmark's desk
    int visits = 1000000;
    // The timed runs of each case on the indexed desk database.
    int runs = 1000;
    // The cap on runs against the unindexed copy. A value of 0 or less skips the copy altogether.
    int naiveRuns = 100;
    // Keeps an existing database if it already holds at least the wanted visits.
    bool reuse = false;
    // Each part is chosen by a substring test on this text, so any text containing "report" turns
    // the report on.
    QString parts = QStringLiteral("statements,report,startup");
    // Matched case-insensitively against case names. An empty text matches every case.
    QString only; // the statements whose name holds this text
};

ConnectionTarget serverTarget()
{
    // Reads the DSN, user, password and database name, in that order. An unset variable gives an
    // empty string.
    return {qEnvironmentVariable("FRONTGATE_BENCH_PG_DSN"), qEnvironmentVariable("FRONTGATE_BENCH_PG_UID"),
            qEnvironmentVariable("FRONTGATE_BENCH_PG_PWD"), qEnvironmentVariable("FRONTGATE_BENCH_PG_DATABASE")};
}

QString embeddedPath(const Settings &s, const QString &name)
{
    // For example, home /tmp/frontgate-bench with name FrontgateBench gives
    // /tmp/frontgate-bench/DataBase/FrontgateBench.sqlite.
    return QDir(s.home).filePath(QStringLiteral("DataBase/%1.sqlite").arg(name));
}

std::unique_ptr<Database> openDesk(const Settings &s, bool create)
{
    // For the server, create has no effect: the schema is rebuilt by prepareDatabase instead.
    if (s.dialect == QLatin1String("postgres"))
        return Database::open(serverTarget());
    // The handle returned here is not kept. The connection returned is the one Database::open
    // makes below.
    if (create)
        Database::openEmbeddedFile(embeddedPath(s, QStringLiteral("FrontgateBench")), true);
    // As the desk opens it: the program folder's file, in its journal mode, with its timeout.
    qputenv("FRONTGATE_HOME", s.home.toLocal8Bit());
    // FRONTGATE_HOME must be set before this call, since the open goes by the program folder and
    // the database name FrontgateBench.
    return Database::open(ConnectionTarget{QString(), QString(), QString(), QStringLiteral("FrontgateBench")});
}

int storedVisits(Database &db)
{
    try {
        // A missing table makes the query throw. That gives -1, which is below any wanted count,
        // so a fresh database is always filled.
        return db.query(QStringLiteral("select count(*) from tblvisitormaster")).value(0).toInt();
    } catch (const DbError &) {
        return -1;
    }
}

// The database of the desk, filled unless a filled one may be reused; gives the seconds it took.
double prepareDatabase(const Settings &s)
{
    // The SQLite file's folder must exist before the first open.
    QDir(s.home).mkpath(QStringLiteral("DataBase"));
    if (s.reuse) {
        auto db = openDesk(s, true);
        // Counts of at least the wanted visits are kept, so a larger database is reused as well.
        if (storedVisits(*db) >= s.visits) {
            // As at a login: the look-up indexes of this version where they are missing.
            for (const QString &statement : db->dialect().indexStatements())
                db->execute(statement);
            // -1 tells runDialect that nothing was generated now, so no fill time is printed.
            return -1;
        }
    }
    // The time covers clearing, creating the tables and the whole fill.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Database> db;
    if (s.dialect == QLatin1String("postgres")) {
        db = openDesk(s, false);
        // Both schemas are emptied, so the fill starts from nothing and no copy from an earlier
        // run survives.
        db->execute(QStringLiteral("drop schema if exists naive cascade"));
        db->execute(QStringLiteral("drop schema if exists public cascade"));
        db->execute(QStringLiteral("create schema public"));
    } else {
        // Removes the file and its WAL and shared-memory companions, so no journal of an old file
        // attaches to the new one.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(embeddedPath(s, QStringLiteral("FrontgateBench")) + QLatin1String(suffix));
        db = openDesk(s, true);
    }
    Schema::createBaseTables(*db);
    VisitGenerator::Options o;
    o.visits = s.visits;
    // Reports at each full 100,000: 100000, 200000 and so on.
    o.progress = [](int done) {
        if (done % 100000 == 0)
            say(QStringLiteral("  %1 visits stored").arg(done));
    };
    VisitGenerator::fill(*db, o);
    // The elapsed milliseconds converted to seconds.
    return double(clock.elapsed()) / 1000.0;
}

// The same tables without the look-up indexes (keys kept): where the naive statements run.
std::unique_ptr<Database> openNaiveCopy(const Settings &s, Database &desk)
{
    // Every table of the desk's statements is copied, so the naive runs find all of them.
    const QStringList tables{
        QStringLiteral("tblvisitormaster"),   QStringLiteral("visitortemp"),    QStringLiteral("visitorimg"),
        QStringLiteral("tblDefaulterMaster"), QStringLiteral("tblemployee"),    QStringLiteral("tbldepartment"),
        QStringLiteral("tblCompany"),         QStringLiteral("tblVisitorType"), QStringLiteral("tblUser")};
    if (s.dialect == QLatin1String("postgres")) {
        desk.execute(QStringLiteral("drop schema if exists naive cascade"));
        desk.execute(QStringLiteral("create schema naive"));
        // LIKE with defaults and constraints copies columns, defaults and check constraints, but
        // neither indexes nor keys. The keys are added back after the rows.
        for (const QString &t : tables)
            desk.execute(
                QStringLiteral("create table naive.%1 (like public.%1 including defaults including constraints)")
                    .arg(t));
        // Rows are copied before the keys are added, so the keys are built once over full tables.
        for (const QString &t : tables)
            desk.execute(QStringLiteral("insert into naive.%1 select * from public.%1").arg(t));
        // The keys of the schema, without which no desk has ever run.
        for (const char *key :
             {"tblvisitormaster add primary key (vid)", "tblemployee add primary key (Paycode)",
              "tbldepartment add primary key (departmentcode)", "tblCompany add primary key (CompanyCode)",
              "tblUser add primary key (User_R)", "tblDefaulterMaster add unique (vid)"})
            desk.execute(QStringLiteral("alter table naive.") + QLatin1String(key));
        // Refreshes the planner's statistics for the public tables and their copies alike.
        desk.execute(QStringLiteral("vacuum analyze"));
        // The server writes the copy out in the background for a while: let it finish before timing.
        QThread::sleep(30);
        // A separate connection for the copy, so the desk's connection keeps the default search
        // path.
        auto naive = Database::open(serverTarget());
        // Unqualified table names now resolve to the copies first, and to public only for anything
        // not copied.
        naive->execute(QStringLiteral("set search_path to naive, public"));
        return naive;
    }
    const QString copy = embeddedPath(s, QStringLiteral("FrontgateNaive"));
    // VACUUM INTO fails when the target file exists, so the old copy and its companions are
    // removed first.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    // Writes a compacted copy of the whole database, indexes included, to the bound path.
    desk.execute(QStringLiteral("vacuum into ?"), {copy});
    auto naive = Database::openEmbeddedFile(copy, false);
    // In WAL, as the desk opens its file.
    naive->query(QStringLiteral("pragma journal_mode = wal"));
    // Only the look-up indexes are dropped. Primary keys belong to the table definitions and stay.
    for (const QString &statement : naive->dialect().dropIndexStatements())
        naive->execute(statement);
    return naive;
}

QString childProgram()
{
    // Probes run as children of this same executable, chosen by the --probe options.
    return QCoreApplication::applicationFilePath();
}

QStringList runChild(const QStringList &arguments,
                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(env);
    // The child's standard error is passed through to ours, so its progress shows; only its
    // standard output is captured.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(childProgram(), arguments);
    // Waits up to 30 minutes. A timeout or a non-zero exit code throws.
    if (!child.waitForFinished(1800000) || child.exitCode() != 0)
        throw DbError(QStringLiteral("the probe %1 failed").arg(arguments.join(QLatin1Char(' '))));
    // The child's single line is split on spaces. For example, the report probe's four fields are
    // read as visits, statement milliseconds, write milliseconds and peak megabytes.
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

void writeConfig(const Settings &s)
{
    const bool server = s.dialect == QLatin1String("postgres");
    const ConnectionTarget t = server ? serverTarget() : ConnectionTarget{};
    const QString path = QDir(s.home).filePath(QStringLiteral("Config.ini"));
    // Writes the configuration that the real program reads at start-up. For SQLite it has empty
    // connection fields and names FrontgateBench; for the server it takes the environment's
    // target.
    if (!ConfigFile::write(
            path, {t.dsn, QString(), t.userId, t.password, server ? t.dataBaseName : QStringLiteral("FrontgateBench")},
            0))
        throw DbError(QStringLiteral("cannot write %1").arg(path));
}

// Returns the number of targets missed; main turns any non-zero count into exit code 3.
int runDialect(const Settings &s)
{
    const bool server = s.dialect == QLatin1String("postgres");
    const QString title =
        server ? QStringLiteral("PostgreSQL over ODBC (loopback)") : QStringLiteral("Embedded SQLite");
    say(QStringLiteral("%1: preparing %2 visits").arg(title).arg(s.visits));
    const double seeded = prepareDatabase(s);
    auto setup = openDesk(s, false);
    // The count printed in the heading is read from the stored table, so a reused database reports
    // its real size.
    const int visits = storedVisits(*setup);
    std::unique_ptr<Database> naive;
    if (s.naiveRuns > 0) {
        say(QStringLiteral("%1: copying the tables without the look-up indexes").arg(title));
        // The copy is made from the filled desk database before any timing starts.
        naive = openNaiveCopy(s, *setup);
    }
    const Keys keys = readKeys(*setup);
    // The setup connection is closed, and the timed desk connection is opened fresh, as the naive
    // one is.
    setup.reset();
    // The desk's own connection, as fresh as the naive one.
    auto desk = openDesk(s, false);

    out << "## " << title << "\n\n";
    out << visits << " visits";
    if (seeded >= 0)
        out << ", generated and stored in " << QString::number(seeded, 'f', 1) << " s";
    out << "; busiest day " << keys.busiestDay.toString(Qt::ISODate) << ". Times in milliseconds; the naive column is "
        << "the same statement on a copy of the tables without the look-up indexes (" << s.naiveRuns << " runs).\n\n";
    out << "| Statement | Runs | p50 | p95 | p99 | Naive p50 | Naive p95 | p95 ratio | Target p95 | Met |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|---:|---:|:---:|\n";
    out.flush();
    int missed = 0;
    for (const Case &c : cases(keys)) {
        // Without "statements" in the parts, the first pass ends the loop and no rows are timed.
        if (!s.parts.contains(QLatin1String("statements")))
            break;
        if (!c.name.contains(s.only, Qt::CaseInsensitive))
            continue;
        say(QStringLiteral("  %1").arg(c.name));
        // Naive runs are capped by runs. For example, 1000 runs with 100 naive runs gives 100, and
        // no copy gives 0.
        const auto [t, n] = timeSideBySide(
            s.runs, naive ? std::min(s.runs, s.naiveRuns) : 0, [&](int i) { c.work(*desk, i); },
            [&](int i) { c.work(*naive, i); });
        const double target = server ? c.targetServer : c.targetEmbedded;
        // Met needs the p95 strictly under the target. For example, a target of 0.2 with a p95 of
        // 0.19 prints yes.
        const bool met = target <= 0 || t.percentile(95) < target;
        missed += met ? 0 : 1;
        // The ratio is naive p95 over desk p95, with the divisor held at 1e-6 or more. For
        // example, 12.0 over 0.15 prints "80.0×". Without naive runs, dashes are printed.
        out << "| " << c.name << " | " << t.ms.size() << " | " << ms(t.percentile(50)) << " | " << ms(t.percentile(95))
            << " | " << ms(t.percentile(99)) << " | " << (!n.ms.isEmpty() ? ms(n.percentile(50)) : QStringLiteral("—"))
            << " | " << (!n.ms.isEmpty() ? ms(n.percentile(95)) : QStringLiteral("—")) << " | "
            << (!n.ms.isEmpty()
                    ? QStringLiteral("%1×").arg(n.percentile(95) / std::max(t.percentile(95), 1e-6), 0, 'f', 1)
                    : QStringLiteral("—"))
            << " | " << (target > 0 ? QStringLiteral("< ") + ms(target) : QStringLiteral("—")) << " | "
            << (target > 0 ? (met ? QStringLiteral("yes") : QStringLiteral("**no**")) : QStringLiteral("—")) << " |\n";
        out.flush();
    }
    // The naive connection is released before the report and start-up parts, which do not use it.
    naive.reset();

    if (s.parts.contains(QLatin1String("report"))) {
        // The visitor report: the window's statements, then the workbook, each in a process of its own so
        // that the peak memory is the report's.
        out << "\n### Visitor report\n\n";
        out << "| Visits | Report statements | Report.xls written | Peak memory | libxlsxwriter .xlsx written | Peak "
               "memory | Time vs libxlsxwriter | Target (≤ ½ time, ≤ ½ memory) |\n";
        out << "|---:|---:|---:|---:|---:|---:|---:|:---:|\n";
        // Average visits a day over ten years, at least 1. For example, 1,000,000 visits gives
        // 273.
        const int perDay = std::max(1, visits / 3650);
        for (const int wanted : {30000, 100000}) {
            // Days are rounded up. For example, 30000 at 273 a day gives 110 days (30,030 expected
            // visits), and 100000 gives 367.
            const int days = (wanted + perDay - 1) / perDay;
            // The period is the given number of days ending with the day before the latest day, so
            // today's visits, which have no out times, are left out.
            const QStringList period{QStringLiteral("--dialect"), s.dialect,
                                     QStringLiteral("--home"),    s.home,
                                     QStringLiteral("--from"),    keys.lastDay.addDays(-days).toString(Qt::ISODate),
                                     QStringLiteral("--to"),      keys.lastDay.addDays(-1).toString(Qt::ISODate)};
            say(QStringLiteral("  report of about %1 visits").arg(wanted));
            const QStringList ours = runChild(QStringList{QStringLiteral("--probe-report")} + period);
            const QStringList theirs = runChild(QStringList{QStringLiteral("--probe-xlsx")} + period);
            // The workbook probe counts only with four fields and a first field other than "none".
            // Otherwise the row says not installed.
            const bool xlsx = theirs.size() == 4 && theirs.at(0) != QLatin1String("none");
            const double ourWrite = ours.at(2).toDouble();
            const double ourPeak = ours.at(3).toDouble();
            QString vs = QStringLiteral("—"), met = QStringLiteral("—"), theirWrite = QStringLiteral("not installed"),
                    theirPeak = QStringLiteral("—");
            if (xlsx) {
                const double w = theirs.at(2).toDouble();
                const double p = theirs.at(3).toDouble();
                theirWrite = ms(w) + QStringLiteral(" ms");
                theirPeak = QString::number(p, 'f', 0) + QStringLiteral(" MB");
                // Our write time as a share of the workbook probe's. For example, 400 ms against
                // 1000 ms prints "40 %".
                vs = QString::number(ourWrite / w * 100.0, 'f', 0) + QStringLiteral(" %");
                // The target is set for the report of 30,000 visits; the larger one is shown beside it.
                const bool ok = ourWrite <= w / 2 && ourPeak <= p / 2;
                if (wanted == 30000) {
                    met = ok ? QStringLiteral("yes") : QStringLiteral("**no**");
                    missed += ok ? 0 : 1;
                }
            }
            out << "| " << ours.at(0) << " | " << ms(ours.at(1).toDouble()) << " ms | " << ms(ourWrite) << " ms | "
                << QString::number(ourPeak, 'f', 0) << " MB | " << theirWrite << " | " << theirPeak << " | " << vs
                << " | " << met << " |\n";
            out.flush();
        }
    }

    // Without "startup" in the parts, the count missed so far is the result.
    if (!s.parts.contains(QLatin1String("startup")))
        return missed;
    // Start-up of the real program, and the memory of a desk with the entry window's longest list.
    writeConfig(s);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FRONTGATE_HOME"), s.home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Timing startup;
    // Fifteen starts; the three dropped below leave twelve samples for the median.
    for (int i = 0; i < 15; ++i) {
        QProcess desktop;
        // With this variable set, the program prints a line once its login window is shown; that
        // line is read below.
        env.insert(QStringLiteral("FRONTGATE_STARTUP_PROBE"), QStringLiteral("1"));
        desktop.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        desktop.start(QStringLiteral(FRONTGATE_EXE), {});
        // Waits until a whole line is ready, or until 30 seconds pass with no new output.
        while (!desktop.canReadLine() && desktop.waitForReadyRead(30000)) {
        }
        // The time is taken as soon as the line is ready, before the program is allowed to finish.
        const double took = double(clock.nsecsElapsed()) / 1e6;
        const QByteArray line = desktop.readLine().trimmed();
        desktop.waitForFinished(30000);
        // An empty line after a timeout fails here too.
        if (line != "login window shown")
            throw DbError(QStringLiteral("the program did not show its login window"));
        if (i >= 3) // the first starts fill the file cache
            startup.ms << took;
    }
    // Removed, so the memory probe starts its desk normally.
    env.remove(QStringLiteral("FRONTGATE_STARTUP_PROBE"));
    // The memory probe runs in a child of its own with the offscreen platform and the program
    // folder, so its resident memory is the desk's alone.
    const QStringList memory = runChild(
        {QStringLiteral("--probe-memory"), QStringLiteral("--dialect"), s.dialect, QStringLiteral("--home"), s.home},
        env);
    // The median start-up must be under 300 ms.
    const bool startOk = startup.percentile(50) < 300;
    // The second field is the resident memory in megabytes, and it must be under 150.
    const bool memoryOk = memory.at(1).toDouble() < 150;
    // Only the embedded dialect has start-up and memory targets; the server rows show dashes and
    // count no misses.
    if (!server)
        missed += (startOk ? 0 : 1) + (memoryOk ? 0 : 1);
    out << "\n### Start-up and memory\n\n";
    out << "| Measure | Value | Target | Met |\n|---|---:|---:|:---:|\n";
    out << "| Process start to login window shown (median of " << startup.ms.size() << ") | "
        << ms(startup.percentile(50)) << " ms | " << (server ? QStringLiteral("—") : QStringLiteral("< 300 ms"))
        << " | "
        << (server    ? QStringLiteral("—")
            : startOk ? QStringLiteral("yes")
                      : QStringLiteral("**no**"))
        << " |\n";
    out << "| Resident memory, main window and entry window open, look-up list of " << memory.at(0) << " rows | "
        << memory.at(1) << " MB | " << (server ? QStringLiteral("—") : QStringLiteral("< 150 MB")) << " | "
        << (server     ? QStringLiteral("—")
            : memoryOk ? QStringLiteral("yes")
                       : QStringLiteral("**no**"))
        << " |\n\n";
    out.flush();
    return missed;
}

} // namespace

int main(int argc, char *argv[])
{
    // Windows exist only in the memory probe, and never on a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication rather than a console-only one, because the memory probe opens windows on the
    // offscreen platform.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the desk's statements on a large database."));
    parser.addHelpOption();
    const QCommandLineOption dialect(QStringLiteral("dialect"), QStringLiteral("sqlite or postgres"),
                                     QStringLiteral("name"), QStringLiteral("sqlite"));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder of the benchmark's desk."),
                                  QStringLiteral("folder"), QDir::temp().filePath(QStringLiteral("frontgate-bench")));
    const QCommandLineOption visits(QStringLiteral("visits"), QStringLiteral("Visits to generate."),
                                    QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each statement."),
                                  QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption naiveRuns(QStringLiteral("naive-runs"), QStringLiteral("Runs of each naive statement."),
                                       QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption reuse(QStringLiteral("reuse"),
                                   QStringLiteral("Keep a database that already holds the visits."));
    const QCommandLineOption parts(QStringLiteral("parts"),
                                   QStringLiteral("What to measure, of statements,report,startup."),
                                   QStringLiteral("list"), QStringLiteral("statements,report,startup"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Time only the statements named so."),
                                  QStringLiteral("text"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Report period start."),
                                  QStringLiteral("date"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Report period end."), QStringLiteral("date"));
    const QCommandLineOption probeReport(QStringLiteral("probe-report"), QStringLiteral("(internal)"));
    const QCommandLineOption probeXlsx(QStringLiteral("probe-xlsx"), QStringLiteral("(internal)"));
    const QCommandLineOption probeMemory(QStringLiteral("probe-memory"), QStringLiteral("(internal)"));
    parser.addOptions(
        {dialect, home, visits, runs, naiveRuns, reuse, parts, only, from, to, probeReport, probeXlsx, probeMemory});
    parser.process(app);

    Settings s;
    s.dialect = parser.value(dialect);
    // Made absolute, so child processes and FRONTGATE_HOME get a full path whatever their working
    // directory.
    s.home = QDir(parser.value(home)).absolutePath();
    // A value that is not a number gives 0.
    s.visits = parser.value(visits).toInt();
    s.runs = parser.value(runs).toInt();
    s.naiveRuns = parser.value(naiveRuns).toInt();
    s.reuse = parser.isSet(reuse);
    s.parts = parser.value(parts);
    s.only = parser.value(only);
    // Any other dialect exits with 2 before any database is touched.
    if (s.dialect != QLatin1String("sqlite") && s.dialect != QLatin1String("postgres")) {
        say(QStringLiteral("--dialect is sqlite or postgres"));
        return 2;
    }
    try {
        // Without --from or --to, the dates are invalid; only the report probes use them.
        const QDate first = QDate::fromString(parser.value(from), Qt::ISODate);
        const QDate last = QDate::fromString(parser.value(to), Qt::ISODate);
        if (parser.isSet(probeReport) || parser.isSet(probeXlsx)) {
            auto db = openDesk(s, false);
            const ReportProbe r = parser.isSet(probeReport)
                                      ? probeVisitorReport(*db, first, last, QDir(s.home).filePath("Report.xls"))
                                      : probeLibxlsxwriter(*db, first, last, QDir(s.home).filePath("Report.xlsx"));
            // The probe's result goes to standard output on one line, for runChild to split.
            out << r.text() << Qt::endl;
            return 0;
        }
        if (parser.isSet(probeMemory)) {
            // Set before the probe opens its desk, so that desk reads this program folder.
            qputenv("FRONTGATE_HOME", s.home.toLocal8Bit());
            out << probeDeskMemory(s.dialect == QLatin1String("postgres") ? serverTarget() : ConnectionTarget{})
                << Qt::endl;
            return 0;
        }
        // Exit code 0 when every counted target was met, and 3 otherwise.
        return runDialect(s) == 0 ? 0 : 3;
    } catch (const DbError &e) {
        say(QStringLiteral("frontgate-bench: %1").arg(e.description()));
        // Any DbError, from a probe or the main run alike, ends with exit code 1.
        return 1;
    }
}
