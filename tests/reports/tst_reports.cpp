/*
 * Tests the visitor pass and the visitor report of a period. Pass tests install the pass layout,
 * write a visitortemp row and its photo in visitorimg, then either drive a ReportEngine directly
 * (connection, formula, layout file, selection, load, then paint or print) or go through
 * showVisitorPass with the settings in appState(). Rendered passes are checked by extracting PDF
 * text with pdftotext, by sampling pixels and by reading the PDF's page box. Report tests add
 * visits, choose a period in ReportDialog, press cmdgenerate and read Report.xls back with an
 * outside Python reader. Messages, icons, modal windows and opened documents are read from the
 * desk's operator record, and tests change the shared appState() fields before the call under
 * test.
 */
#include "AppState.h"
#include "PassLayout.h"
#include "ProgramFolder.h"
#include "ReportDialog.h"
#include "ReportEngine.h"
#include "TestDesk.h"
#include "VisitorReport.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QBuffer>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace drive;
using Icon = Operator::Icon;

// The report's heading row, word for word as the desk's report was designed (blanks included).
const QStringList kHeadings{"Visitor ID", "Visitor Name",  "Company Name",      "Date",
                            "Phone",      "Whome To Meet", "Deparment Name",    "Purpose",
                            "In Time",    "Out Time",      "Material Declared", "Access Card",
                            "ID Proof",   "Address",       "Visitor Type ",     "Remarks"};

namespace {
// Reads a workbook back with an independent reader (xlrd, Debian's python3-xlrd of the system
// interpreter): every sheet's name and cells. The reader also checks the file's structure.
QJsonArray readWorkbook(const QString &path)
{
    // The system interpreter at its fixed path is preferred, matching the reader named above; only
    // when it is absent is python3 looked up on the search path.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess reader;
    // READ_WORKBOOK has to expand to a string literal, since QStringLiteral needs one; it is
    // passed to python3 as the script to run, with the workbook path after it.
    reader.start(python, {QStringLiteral(READ_WORKBOOK), path});
    // Waits up to five minutes (300000 ms); a timeout or a nonzero exit aborts the whole test run
    // and prints the reader's error output.
    if (!reader.waitForFinished(300000) || reader.exitCode() != 0)
        qFatal("xlrd could not read %s: %s", qPrintable(path), reader.readAllStandardError().constData());
    // The reader prints one JSON object: a "faults" list, where any entry aborts the run, and a
    // "sheets" array whose entries each hold a "name" and a "rows" array.
    const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    if (!read[QStringLiteral("faults")].toArray().isEmpty())
        qFatal("%s has faults: %s", qPrintable(path),
               QJsonDocument(read[QStringLiteral("faults")].toArray()).toJson().constData());
    return read[QStringLiteral("sheets")].toArray();
}

// Returns one row of one sheet as strings; cells that are not strings become empty strings, and an
// index past the end gives an empty list because QJsonArray::at yields an undefined value there.
QStringList rowOf(const QJsonArray &sheets, int sheet, int row)
{
    QStringList cells;
    for (const QJsonValue &v : sheets.at(sheet)[QStringLiteral("rows")].toArray().at(row).toArray())
        cells << v.toString();
    return cells;
}

// A uniformly red 300×400 JPEG, so a pixel inside the photo frame stays clearly red (red above
// 180, green below 80) in spite of JPEG loss.
QByteArray redPhoto()
{
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}
} // namespace

class TestReports : public QObject
{
    Q_OBJECT

    // The report never reads the counter column: every visit here keeps 1 there, whatever its ID.
    static void addVisit(TestDesk &desk, const QString &vid, const QDate &day, const QString &dept, const QString &name,
                         const QDateTime &out = {})
    {
        ::addVisit(desk.db(), {.vid = vid,
                               .counter = 1,
                               .day = day,
                               .name = name,
                               .in = QDateTime(day, QTime(9, 30)),
                               .out = out,
                               .company = " ",
                               .dept = dept,
                               .paycode = "",
                               .address = "Pune",
                               .phone = "9800000001",
                               .extension = "4002",
                               .floor = "First Floor",
                               .purpose = "Official",
                               .remarks = "No remarks",
                               .path = "",
                               .companyName = "Acme & Sons",
                               .material = "Laptop",
                               .visitorType = "Vendor",
                               .accessCard = "AC-7",
                               .expiry = QDateTime(day, QTime(18, 0)),
                               .employeeName = "Rahul Verma",
                               .idType = "",
                               .idNumber = ""});
    }

    // The pass row and photo of a visit, as the entry window writes them.
    static void addPassRow(TestDesk &desk, const QString &vid, const QString &name, const QByteArray &photo)
    {
        // Five values are bound: the ID, the visit date, the name, the in time and the expiry. All
        // other columns are fixed, which is why every pass shows the host, department, card and
        // company that passShowsThisDesksVisit looks for.
        desk.db().execute(
            QStringLiteral("insert into visitortemp (vid, ddate, cvid, company, Dept, empname, empcode, vname, "
                           "vaddress, phoneno, intime, purpose, VisitorType, AccessCarNo, MaterialDeclared, "
                           "ExpiryDate, EmployeeName, CompanyName) values (?, ?, 1, ' ', 'Accounts', 'Rahul Verma', "
                           "'', ?, 'Pune', '9800000001', ?, 'Official', 'Vendor', 'AC-7', 'Laptop', ?, 'Rahul Verma', "
                           "'Acme & Sons')"),
            {vid, QDate(2026, 12, 12), name, QDateTime(QDate(2026, 12, 12), QTime(9, 30)),
             QDateTime(QDate(2026, 12, 12), QTime(18, 0))});
        // Rows for other desks pass an empty byte array here, so they have no usable photo.
        desk.db().execute(QStringLiteral("insert into visitorimg (Vid, Image) values (?, ?)"), {vid, photo});
    }

    // The period as an operator chooses it: the From date, then the To date.
    static void choosePeriod(QWidget *w, const QDate &from, const QDate &to)
    {
        auto *dtpfrom = child<QDateEdit>(w, "dtpfrom");
        auto *dtpto = child<QDateEdit>(w, "dtpto");
        // From gets focus first, so moving focus on to To afterwards counts as leaving From, which
        // fills in the To date as leavingFromDateSetsTheMonth shows; the To date is then set over
        // it.
        dtpfrom->setFocus();
        dtpfrom->setDate(from);
        dtpto->setFocus(Qt::TabFocusReason); // the operator moves on to the next box
        dtpto->setDate(to);
    }

    static void installLayout()
    {
        QString error;
        // installPassLayout reports failure by returning false with the reason in error, and
        // QVERIFY2 prints that reason when it ends the test.
        QVERIFY2(installPassLayout(programPath(QStringLiteral("Report/visitorpass.rpt")), error), qPrintable(error));
    }

    // The engine as the entry window sets it up for one visit.
    static void setUp(ReportEngine &engine, const QString &vid)
    {
        const AppState &s = appState();
        engine.setConnect(QStringLiteral("dsn=") + s.DsnName + QStringLiteral(";Uid=") + s.UserId
                              + QStringLiteral(";pwd=") + s.DbPassword + QStringLiteral(";"),
                          s.DataBaseName);
        // Formula 1 carries the company name; passShowsThisDesksVisit sets CompName beforehand and
        // expects it on the pass.
        engine.setFormula(1, QStringLiteral("Comp='") + s.CompName + QStringLiteral("'"));
        engine.setReportFileName(programPath(QStringLiteral("Report/visitorpass.rpt")));
        // The selection is the visitor ID, so only that row of visitortemp is used, and another
        // desk's row stays off the pass.
        engine.setSelection(vid);
    }

    // The pass as the entry window shows it, from the desk's settings.
    static bool showPass(const QString &vid)
    {
        const AppState &s = appState();
        // The settings travel as a ConnectionTarget rather than a ready connect string; the result
        // is false whenever the pass is not shown, and the operator is told why.
        return showVisitorPass(nullptr, vid, ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName},
                               s.CompName);
    }

    // Paints the loaded pass into a PDF whose page is exactly the engine's page size in
    // millimetres, with no margins, and returns the text pdftotext extracts from it.
    static QString pdfText(ReportEngine &engine, const QString &path)
    {
        {
            // This inner block ends the painter before the writer, which completes the file before
            // pdftotext reads it.
            QPdfWriter pdf(path);
            pdf.setPageLayout(
                QPageLayout(QPageSize(engine.pageSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                            QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&pdf);
            if (!engine.paint(painter, pdf.pageLayout().fullRectPixels(pdf.resolution())))
                qFatal("the pass did not paint: %s", qPrintable(engine.error()));
        }
        QProcess text;
        // With "-" as the output, pdftotext writes the text to standard output; it must be found
        // on the search path.
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (!text.waitForFinished(60000))
            qFatal("pdftotext did not answer");
        // Ligatures (the "ffi" of "Official") come back as one character: folded back into letters.
        return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
    }

private Q_SLOTS:
    void passShowsThisDesksVisit_data() { TestDesk::addBackendRows(); }
    void passShowsThisDesksVisit()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        installLayout();
        // An apostrophe in the company name must come through to the pass unchanged.
        appState().CompName = QStringLiteral("O'Neil Works");
        // A second pass row under another ID, without a photo, must stay off the pass.
        addPassRow(desk, QStringLiteral("V1212262"), QStringLiteral("Other Desk Visitor"), QByteArray());
        addPassRow(desk, QStringLiteral("V1212261"), QStringLiteral("Priya D'Souza"), redPhoto());
        ReportEngine engine;
        setUp(engine, QStringLiteral("V1212261"));
        QVERIFY2(engine.load(), qPrintable(engine.error()));

        const QString text = pdfText(engine, desk.home() + QStringLiteral("/pass.pdf"));
        // Every expected value comes from addPassRow's fixed columns; the visit date and expiry
        // are shown as day, short month, year and 24-hour time.
        for (const char *shown : {"O'Neil Works", "V1212261", "Priya D'Souza", "Acme & Sons", "Rahul Verma, Accounts",
                                  "12 Dec 2026 09:30", "12 Dec 2026 18:00", "Vendor", "AC-7", "Laptop", "Official"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)),
                     qPrintable(QString::fromUtf8(shown) + QStringLiteral(" not in: ") + text));
        QVERIFY(!text.contains(QLatin1String("Other Desk Visitor")));

        // The photo stands in its frame on the page.
        const QSizeF mm = engine.pageSize();
        // Rendered at 8 pixels per millimetre, the point 23 mm across and 47 mm down lands on
        // pixel (184, 376), where the test expects the photo frame of the installed layout.
        QImage page(QSize(int(mm.width() * 8), int(mm.height() * 8)), QImage::Format_RGB32);
        {
            QPainter painter(&page);
            QVERIFY(engine.paint(painter, QRectF(QPointF(0, 0), page.size())));
        }
        const QColor middleOfPhoto = page.pixelColor(int(23 * 8), int(47 * 8));
        // High red with low green tells the red photo apart from white paper and black text.
        QVERIFY2(middleOfPhoto.red() > 180 && middleOfPhoto.green() < 80, qPrintable(middleOfPhoto.name()));
    }

    // Printed through the print dialog, the pass keeps its own page, whatever paper the dialog chose.
    void printedPassKeepsItsOwnPage()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        installLayout();
        addPassRow(desk, QStringLiteral("V1212261"), QStringLiteral("Priya"), redPhoto());
        ReportEngine engine;
        setUp(engine, QStringLiteral("V1212261"));
        QVERIFY2(engine.load(), qPrintable(engine.error()));
        const QString file = desk.home() + QStringLiteral("/printed.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            // The printer starts on Letter paper; the check below expects the pass's own page size
            // in the file instead.
            printer.setPageSize(QPageSize(QPageSize::Letter));
            QVERIFY(engine.print(&printer));
        }
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Takes the first MediaBox in the file, which gives the page's width and height in points.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"))
                .match(QString::fromLatin1(pdf.readAll()));
        QVERIFY(box.hasMatch());
        const QSizeF points(box.captured(1).toDouble(), box.captured(2).toDouble());
        // Millimetres become points by ×72/25.4, so 100 mm is about 283.46 pt; each side may
        // differ by less than one point.
        const QSizeF expected = engine.pageSize() * 72.0 / 25.4;
        QVERIFY2(qAbs(points.width() - expected.width()) < 1 && qAbs(points.height() - expected.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(points.width()).arg(points.height())));
    }

    // A value longer than its box shrinks down to a floor, then is cut with "…"; never clipped unseen.
    void longValuesFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Acme" << false << false;
        QTest::newRow("fits when smaller") << "Acme Engineering Private Ltd" << true << false;
        QTest::newRow("97 characters") << QStringLiteral("Acme Engineering and Fabrication Works Private Limited, "
                                                         "Industrial Estate Phase Two, Unit Seven")
                                       << true << true;
        // A hundred M's with no blank show that the text is still cut when it cannot be wrapped at
        // a blank.
        QTest::newRow("no blank to wrap at") << QString(100, QLatin1Char('M')) << true << true;
    }
    void longValuesFitTheirBoxes()
    {
        QFETCH(QString, text);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        QImage device(600, 200, QImage::Format_RGB32);
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(10);
        const QFontMetricsF ten(font, &device);
        // One line wide enough for "Acme Engineering Private Ltd" at a smaller size only.
        const QRectF box(0, 0, ten.horizontalAdvance(QStringLiteral("Acme Engineering Private Ltd")) * 0.8,
                         ten.lineSpacing() * 1.2);
        const PassLayout::FittedText fitted =
            PassLayout::fitText(text, font, box, 10 * PassLayout::ShrinkFloor, &device);
        // The font gets smaller than 10 points only for texts that do not fit at 10 points.
        QCOMPARE(fitted.font.pointSizeF() < 10, shrunk);
        QVERIFY(fitted.font.pointSizeF() >= 10 * PassLayout::ShrinkFloor - 0.01);
        QCOMPARE(fitted.cut, cut);
        // U+2026 is the ellipsis, and it ends the last line exactly when the text was cut.
        QCOMPARE(fitted.lines.last().endsWith(QChar(0x2026)), cut);
        const QFontMetricsF metrics(fitted.font, &device);
        // Every line fits inside the box's height at the chosen size.
        QVERIFY(metrics.lineSpacing() * fitted.lines.size() <= box.height() + 0.01);
        for (const QString &line : fitted.lines)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= box.width() + 0.01, qPrintable(line));
        if (!cut)
            QCOMPARE(fitted.lines.join(QString()), text);
    }

    void passPreviewOpensMaximised()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        installLayout();
        addPassRow(desk, QStringLiteral("V1212261"), QStringLiteral("Priya"), redPhoto());
        bool maximised = false;
        // The queued handler receives the preview dialog, records whether it opened maximised and
        // rejects it, which lets showPass return.
        desk.oper().queueModal([&maximised](QDialog *preview) {
            maximised = preview->windowState() & Qt::WindowMaximized;
            preview->reject();
        });
        QVERIFY(showPass(QStringLiteral("V1212261")));
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("rptPreview")});
        QVERIFY(maximised);
        // A pass that opens fine shows the operator no message.
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // Whatever keeps the pass from showing, the caller goes on and the operator learns why.
    // The pass opens its own connection from the desk's settings: a password that holds ';' or braces
    // is the password, never a keyword that leads to another database.
    void passReadsTheDesksDatabaseWhateverThePassword_data()
    {
        QTest::addColumn<QString>("password");
        // Skipping in the data function skips every row of the test when no PostgreSQL test server
        // is configured.
        if (TestDesk::postgresDsn().isEmpty())
            QSKIP("needs the test PostgreSQL");
        QTest::newRow("keyword after a separator") << QStringLiteral("gate;Database=postgres");
        QTest::newRow("braces") << QStringLiteral("}{;Database=postgres;");
    }
    void passReadsTheDesksDatabaseWhateverThePassword()
    {
        QFETCH(QString, password);
        TestDesk desk(QStringLiteral("postgres"), true);
        installLayout();
        addPassRow(desk, QStringLiteral("V1212261"), QStringLiteral("Priya"), redPhoto());
        // The password changes only in appState(), after the desk is open, so it reaches only the
        // connection the pass opens for itself.
        appState().DbPassword = password;
        // Success with no message and the preview opened means the pass read the desk's database
        // with the password taken as a whole.
        QVERIFY2(showPass(QStringLiteral("V1212261")), qPrintable(desk.oper().lastText()));
        QVERIFY(desk.oper().texts().isEmpty());
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("rptPreview")});
    }

    void passThatCannotBeShownSaysWhy_data()
    {
        QTest::addColumn<QString>("layout"); // empty: no report file at all
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no report file") << ""
                                        << "V1212261"
                                        << ""
                                        << "visitorpass.rpt cannot be used";
        QTest::newRow("unknown item") << "page 100 70\nstar 1 2 3 4\n"
                                      << "V1212261"
                                      << ""
                                      << "(line 2: \"star\" is not an item of a pass)";
        QTest::newRow("no page") << "text 1 1 50 5 left bold 9 black \"{vid}\"\n"
                                 << "V1212261"
                                 << ""
                                 << "(the page size is missing)";
        QTest::newRow("unknown field") << "page 100 70\n\ntext 1 1 50 5 left bold 9 black \"{visitor}\"\n"
                                       << "V1212261"
                                       << ""
                                       << "(the pass has no field {visitor} (line 3))";
        QTest::newRow("quote not closed") << "page 100 70\ntext 1 1 50 5 left bold 9 black \"{vid}\n"
                                          << "V1212261"
                                          << ""
                                          << "(line 2: a text in quotes is not closed)";
        // V1212269 differs from the only pass row added, V1212261.
        QTest::newRow("no pass row") << "page 100 70\n"
                                     << "V1212269"
                                     << ""
                                     << "no pass row was found for the visitor ID V1212269.";
        QTest::newRow("data source refused") << "page 100 70\n"
                                             << "V1212261"
                                             << "NoSuchSource"
                                             << "the database could not be read";
    }
    void passThatCannotBeShownSaysWhy()
    {
        QFETCH(QString, layout);
        QFETCH(QString, vid);
        QFETCH(QString, dsn);
        QFETCH(QString, reason);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addPassRow(desk, QStringLiteral("V1212261"), QStringLiteral("Priya"), redPhoto());
        // Only non-empty layouts are written over the report file; this test never installs the
        // layout, so the "no report file" row leaves none at all.
        if (!layout.isEmpty()) {
            QFile file(programPath(QStringLiteral("Report/visitorpass.rpt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(layout.toUtf8());
        }
        // Every row except "data source refused" uses an empty DSN, and the "no pass row" reason
        // shows the database is still read with it.
        appState().DsnName = dsn;
        QVERIFY(!showPass(vid));
        // Exactly one message: the common prefix, then the reason, with the Information icon; no
        // preview window opens.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().startsWith(QLatin1String("The visitor pass could not be shown: ")),
                 qPrintable(desk.oper().lastText()));
        QVERIFY2(desk.oper().lastText().contains(reason), qPrintable(desk.oper().lastText()));
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QVERIFY(desk.oper().modalWindows().isEmpty());
    }

    void leavingFromDateSetsTheMonth_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Each To date is one month after From less a day: 31 Jan plus a month gives 28 Feb in
        // 2026, less a day 27 Feb; in 2028 it gives 29 Feb, less a day 28 Feb.
        QTest::newRow("15 Jan") << QDate(2026, 1, 15) << QDate(2026, 2, 14);
        QTest::newRow("31 Jan, common year") << QDate(2026, 1, 31) << QDate(2026, 2, 27);
        QTest::newRow("31 Jan, leap year") << QDate(2028, 1, 31) << QDate(2028, 2, 28);
        QTest::newRow("1 Dec") << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    }
    void leavingFromDateSetsTheMonth()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        TestDesk desk(QStringLiteral("sqlite"), true);
        ReportDialog w;
        showActive(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Visitor Reports"));
        auto *dtpfrom = child<QDateEdit>(&w, "dtpfrom");
        auto *dtpto = child<QDateEdit>(&w, "dtpto");
        // Both dates start at today.
        QCOMPARE(dtpfrom->date(), QDate::currentDate());
        QCOMPARE(dtpto->date(), QDate::currentDate());
        QCOMPARE(dtpfrom->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(child<QRadioButton>(&w, "optvisitor")->isChecked());
        QVERIFY(child<QRadioButton>(&w, "optExcel")->isVisible());
        dtpfrom->setFocus();
        dtpfrom->setDate(from);
        QCOMPARE(dtpto->date(), QDate::currentDate()); // only leaving the box sets it
        dtpto->setFocus(Qt::TabFocusReason);           // the operator moves on to the next box
        QCOMPARE(dtpto->date(), to);
        dtpto->setDate(to.addDays(3)); // the To date alone changes nothing else
        QCOMPARE(dtpfrom->date(), from);
    }

    void reportOfAPeriod_data() { TestDesk::addBackendRows(); }
    void reportOfAPeriod()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().CompName = QStringLiteral("Frontgate Demo Works");
        // The OLD department exists only while its visit is added and is deleted at the end of the
        // setup below.
        desk.db().execute(
            QStringLiteral("insert into tbldepartment (departmentcode, departmentname) values ('OLD', 'Old')"));
        // Entered out of order; the first and last days of the period count, the days around it not.
        addVisit(desk, QStringLiteral("V1012262"), QDate(2026, 12, 10), QStringLiteral("ACC"),
                 QStringLiteral("Second"));
        addVisit(desk, QStringLiteral("V1412261"), QDate(2026, 12, 14), QStringLiteral("ACC"), QStringLiteral("Last"),
                 QDateTime(QDate(2026, 12, 14), QTime(11, 5)));
        addVisit(desk, QStringLiteral("V1012261"), QDate(2026, 12, 10), QStringLiteral("HRD"),
                 QStringLiteral("O'Neil Ærø 李"));
        addVisit(desk, QStringLiteral("V10122610"), QDate(2026, 12, 10), QStringLiteral("ACC"),
                 QStringLiteral("Tenth"));
        addVisit(desk, QStringLiteral("V0912261"), QDate(2026, 12, 9), QStringLiteral("ACC"), QStringLiteral("Before"));
        addVisit(desk, QStringLiteral("V1512261"), QDate(2026, 12, 15), QStringLiteral("ACC"), QStringLiteral("After"));
        addVisit(desk, QStringLiteral("V1112261"), QDate(2026, 12, 11), QStringLiteral("OLD"),
                 QStringLiteral("Gone dept"));
        // With its department gone, V1112261 (11 Dec) lies inside the period yet is not among the
        // four visit rows checked below.
        desk.db().execute(QStringLiteral("delete from tbldepartment where departmentcode = 'OLD'"));
        // A pass another desk is printing: it neither enters the report nor loses its row.
        addPassRow(desk, QStringLiteral("V1212269"), QStringLiteral("Other Desk"), QByteArray());

        ReportDialog w;
        showActive(&w);
        choosePeriod(&w, QDate(2026, 12, 10), QDate(2026, 12, 14));
        click(&w, "cmdgenerate");
        // A successful run shows no message; on failure every message is printed, joined by '|'.
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join(QLatin1Char('|'))));
        const QString path = programPath(QStringLiteral("Report.xls"));
        // The workbook is written to Report.xls in the program folder and then opened.
        QCOMPARE(desk.oper().openedDocuments(), QStringList{path});
        QCOMPARE(desk.count(QStringLiteral("select * from visitortemp")), 1);
        // Only the other desk's pass row is left in visitortemp after the report.
        QCOMPARE(desk.count(QStringLiteral("select * from visitortemp where vid = 'V1212269'")), 1);

        const QJsonArray sheets = readWorkbook(path);
        QCOMPARE(sheets.size(), 1);
        // The title row has the company name in its second cell.
        QCOMPARE(rowOf(sheets, 0, 0).value(1), QStringLiteral("Frontgate Demo Works"));
        QCOMPARE(rowOf(sheets, 0, 2), kHeadings);
        const QJsonArray rows = sheets.at(0)[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 7); // title, a blank row, headings, four visits
        // HRD is shown as Human Resources, the date as dd-MM-yyyy and the in time as HH:mm; the
        // Out Time cell is empty without an out time, and with an empty ID type and number the ID
        // Proof cell reads " No. ".
        QCOMPARE(rowOf(sheets, 0, 3), (QStringList{"V1012261", "O'Neil Ærø 李", "Acme & Sons", "10-12-2026",
                                                   "9800000001", "Rahul Verma", "Human Resources", "Official", "09:30",
                                                   "", "Laptop", "AC-7", " No. ", "Pune", "Vendor", "No remarks"}));
        // By visit date and counter: the tenth visit of a day after its second.
        QCOMPARE(rowOf(sheets, 0, 4).value(0), QStringLiteral("V1012262"));
        QCOMPARE(rowOf(sheets, 0, 5).value(0), QStringLiteral("V10122610"));
        QCOMPARE(rowOf(sheets, 0, 6).value(0), QStringLiteral("V1412261"));
        // The only visit given an out time shows it in the Out Time column.
        QCOMPARE(rowOf(sheets, 0, 6).value(9), QStringLiteral("11:05"));

        // A second run replaces the first file.
        choosePeriod(&w, QDate(2026, 12, 14), QDate(2026, 12, 14));
        click(&w, "cmdgenerate");
        // Four rows: the title, the blank row, the headings and the one visit of 14 Dec.
        QCOMPARE(readWorkbook(path).at(0)[QStringLiteral("rows")].toArray().size(), 4);
    }

    void periodWithoutVisitsWritesNothing_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("no visits") << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        // A reversed period finds nothing, even with a visit on 12 Dec, which lies between the two
        // dates.
        QTest::newRow("from after to") << QDate(2026, 12, 14) << QDate(2026, 12, 10);
    }
    void periodWithoutVisitsWritesNothing()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        TestDesk desk(QStringLiteral("sqlite"), true);
        // The visit is added only for the reversed period, so that row checks the date order and
        // not an empty table.
        if (from > to)
            addVisit(desk, QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("ACC"),
                     QStringLiteral("In"));
        ReportDialog w;
        showActive(&w);
        choosePeriod(&w, from, to);
        click(&w, "cmdgenerate");
        // The message is plain, with no icon and an OK button only; no file is left behind and
        // nothing is opened.
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("No Data found")});
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::Ok);
        QVERIFY(!QFile::exists(programPath(QStringLiteral("Report.xls"))));
        QVERIFY(desk.oper().openedDocuments().isEmpty());
    }

    void workbookThatCannotBeReplacedIsReported()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk, QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("ACC"), QStringLiteral("In"));
        // A folder where the workbook should be cannot be replaced by a file, even by root.
        QVERIFY(QDir(desk.home()).mkdir(QStringLiteral("Report.xls")));
        ReportDialog w;
        showActive(&w);
        choosePeriod(&w, QDate(2026, 12, 12), QDate(2026, 12, 12));
        click(&w, "cmdgenerate");
        QCOMPARE(desk.oper().shown().size(), 1);
        // The message starts with this prefix, and no document is opened.
        QVERIFY2(desk.oper().lastText().startsWith(QStringLiteral("The report could not be saved as ")),
                 qPrintable(desk.oper().lastText()));
        QVERIFY(desk.oper().openedDocuments().isEmpty());
    }

    void reportLongerThanASheet()
    {
        FG_RUN_APART();
        TestDesk desk(QStringLiteral("sqlite"), true);
        // Two visits more than one sheet holds: the first sheet's 65536 rows are the title, the
        // blank row, the headings and visitsPerSheet() visits, so the last two visits go to a
        // second sheet.
        const int visits = VisitorReport::visitsPerSheet() + 2;
        {
            // All inserts commit together in one transaction.
            Transaction tx(desk.db());
            for (int i = 1; i <= visits; ++i)
                addVisit(desk, QStringLiteral("V%1").arg(i, 8, 10, QLatin1Char('0')), QDate(2026, 12, 12),
                         QStringLiteral("ACC"), QStringLiteral("Visitor %1").arg(i));
            tx.commit();
        }
        ReportDialog w;
        showActive(&w);
        choosePeriod(&w, QDate(2026, 12, 12), QDate(2026, 12, 12));
        click(&w, "cmdgenerate");
        QVERIFY(desk.oper().texts().isEmpty());
        const QJsonArray sheets = readWorkbook(programPath(QStringLiteral("Report.xls")));
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0)[QStringLiteral("rows")].toArray().size(), 65536);
        // The last row of the first sheet is visit visits − 2, which is the visitsPerSheet()-th
        // visit.
        QCOMPARE(rowOf(sheets, 0, 65535).value(0), QStringLiteral("V%1").arg(visits - 2, 8, 10, QLatin1Char('0')));
        QCOMPARE(sheets.at(1)[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
        QCOMPARE(rowOf(sheets, 1, 2), kHeadings);
        // Five rows: the title, the blank row and the headings again, then the two remaining
        // visits.
        QCOMPARE(sheets.at(1)[QStringLiteral("rows")].toArray().size(), 5);
        QCOMPARE(rowOf(sheets, 1, 4).value(1), QStringLiteral("Visitor %1").arg(visits));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
