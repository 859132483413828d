/*
 * Measurement helpers for the benchmark. They read the process's memory from /proc, time the
 * visitor report two ways, and drive the main and entry windows through a scripted operator. One
 * report probe builds the workbook as the report window does. The other writes the same sorted
 * rows as .xlsx through libxlsxwriter when that library is compiled in; otherwise its probe stays
 * empty with rows at -1. probeDeskMemory replaces the global operator and writes the shared
 * application state, so it changes the process for whatever runs after it.
 */
#include "Probes.h"

#include "AppState.h"
#include "Database.h"
#include "MainWindow.h"
#include "ReportQueries.h"
#include "ScriptedOperator.h"
#include "Timing.h"
#include "VisitorEntryDialog.h"
#include "VisitorReport.h"
#include "WorkbookWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#ifdef HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

// Finds the VmHWM (peak) or VmRSS (current) line and takes the first number after the key, which
// /proc gives in kB, divided by 1024. For example, "VmRSS:   51200 kB" gives 50. Returns 0 when
// the file cannot be opened or the key is absent.
double residentMegabytes(bool peak)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString ReportProbe::text() const
{
    // Negative rows mark a probe that did not run; it prints as "none" with zero measures.
    if (rows < 0)
        return QStringLiteral("none 0 0 0");
    return QStringLiteral("%1 %2 %3 %4").arg(rows).arg(statementsMs).arg(writeMs).arg(peakMb);
}

namespace {
QString organisation(Database &db)
{
    ResultSet rs = db.query(QStringLiteral("Select * from tblCompany"));
    // Column 1 of the first company row, or empty when tblCompany has no rows.
    return rs.eof() ? QString() : rs.text(1);
}

// The report window's statements, timed into the probe.
ResultSet reportRows(Database &db, const QDate &from, const QDate &to, ReportProbe &r)
{
    // Times the statements alone, with every row held in the returned set.
    QElapsedTimer clock;
    clock.start();
    ResultSet rows = ReportQueries(db).visitsOfPeriod(from, to);
    r.statementsMs = double(clock.nsecsElapsed()) / 1e6;
    r.rows = rows.recordCount();
    return rows;
}
} // namespace

ReportProbe probeVisitorReport(Database &db, const QDate &from, const QDate &to, const QString &path)
{
    // As the report window does it: the rows become the workbook's cells as they are read. The
    // statements are then timed again on their own (their rows dropped as read), and the writing is
    // whatever the report took beyond them.
    ReportProbe r;
    const QString name = organisation(db);
    QElapsedTimer clock;
    clock.start();
    {
        WorkbookWriter book;
        VisitorReport::Builder report(book, name);
        r.rows = ReportQueries(db).visitsOfPeriod(from, to, [&report](const ResultSet &rows) { report.add(rows); });
        report.finish();
        QString why;
        // A failed save becomes a DbError carrying the reason, which stops the probe.
        if (!book.save(path, &why))
            throw DbError(why);
    }
    const double wholeMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    // A second run with a callback that drops each row, so only the statements are timed.
    ReportQueries(db).visitsOfPeriod(from, to, [](const ResultSet &) {});
    r.statementsMs = double(clock.nsecsElapsed()) / 1e6;
    // Clamped at zero because the two runs vary on their own. For example, a whole of 120 ms and
    // statements of 125 ms give a write time of 0, not -5.
    r.writeMs = std::max(0.0, wholeMs - r.statementsMs);
    // The peak covers the whole life of the process, so it includes anything that ran before this
    // probe.
    r.peakMb = residentMegabytes(true);
    return r;
}

ReportProbe probeLibxlsxwriter(Database &db, const QDate &from, const QDate &to, const QString &path)
{
    ReportProbe r;
#ifdef HAVE_XLSXWRITER
    const QByteArray name = organisation(db).toUtf8();
    ResultSet rows = reportRows(db, from, to, r);
    QElapsedTimer clock;
    clock.start();
    // Sorted by VID after the query clock has stopped, so the sorting counts as writing.
    rows.sort(QStringLiteral("VID"));
    lxw_workbook *book = workbook_new(path.toLocal8Bit().constData());
    lxw_format *heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_font_size(heading, 11);
    format_set_align(heading, LXW_ALIGN_CENTER);
    const QStringList titles = VisitorReport::headings();
    const QList<int> widths = VisitorReport::columnWidths();
    lxw_worksheet *sheet = nullptr;
    int sheets = 0;
    int row = 0;
    // Sheets as full as the .xls ones, so that both write the same rows on the same sheets.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // A new sheet is started when there is none yet or the current one has reached
        // WorkbookWriter::MaxRows. Each sheet holds the organisation in row 0, the titles in row 2
        // and data from row 3.
        if (!sheet || row == WorkbookWriter::MaxRows) {
            sheet = workbook_add_worksheet(book, QStringLiteral("Sheet%1").arg(++sheets).toUtf8().constData());
            worksheet_write_string(sheet, 0, 1, name.constData(), heading);
            for (int c = 0; c < titles.size(); ++c) {
                worksheet_write_string(sheet, 2, lxw_col_t(c), titles.at(c).toUtf8().constData(), heading);
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths.at(c), nullptr);
            }
            row = 3;
        }
        const QVariantList cells = VisitorReport::cells(rows);
        for (int c = 0; c < cells.size(); ++c) {
            const QString text = ResultSet::toText(cells.at(c));
            // Empty values are not written, so their cells stay blank.
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
        ++row;
    }
    // workbook_close is where libxlsxwriter writes the file, so its failure is checked here.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw DbError(QStringLiteral("libxlsxwriter could not write %1").arg(path));
    r.writeMs = double(clock.nsecsElapsed()) / 1e6;
    r.peakMb = residentMegabytes(true);
#else
    Q_UNUSED(db);
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(path);
#endif
    return r;
}

QString probeDeskMemory(const ConnectionTarget &target)
{
    // Static, so the operator handed to setOperator outlives this call.
    static ScriptedOperator oper;
    setOperator(&oper);
    AppState &s = appState();
    s.DsnName = target.dsn;
    s.UserId = target.userId;
    s.DbPassword = target.password;
    // Without a DSN the desk uses the embedded database under a fixed name.
    s.DataBaseName = target.dsn.isEmpty() ? QStringLiteral("FrontgateBench") : target.dataBaseName;
    s.LoginUser = QStringLiteral("Admin");
    s.LoginOk = QStringLiteral("Y");
    if (!OpenConnection())
        throw DbError(QStringLiteral("cannot open the desk's database: %1").arg(oper.lastText()));
    MainWindow main;
    if (!main.load())
        throw DbError(QStringLiteral("the main window did not load: %1").arg(oper.lastText()));
    main.show();
    VisitorEntryDialog entry(&main);
    entry.show();
    QApplication::setActiveWindow(&entry);
    // Waits for activation so that the clicks and typing below go to the entry window.
    if (!QTest::qWaitForWindowActive(&entry))
        throw DbError(QStringLiteral("the entry window did not become active"));
    QTest::mouseClick(entry.findChild<QPushButton *>(QStringLiteral("CmdNew")), Qt::LeftButton);
    auto *name = entry.findChild<QLineEdit *>(QStringLiteral("txtvname"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("A"));
    // Lets the events of the typed letter be handled before the list is counted.
    QCoreApplication::processEvents();
    const int listed = entry.findChild<QListWidget *>(QStringLiteral("lstvname"))->count();
    if (listed == 0)
        throw DbError(QStringLiteral("the look-up listed nothing: %1").arg(oper.texts().join(QLatin1Char('|'))));
    // Memory is printed with no decimals, e.g. "37 85".
    return QStringLiteral("%1 %2").arg(listed).arg(residentMegabytes(false), 0, 'f', 0);
}
