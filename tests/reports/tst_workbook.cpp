/*
 * Tests the .xls writer by saving real files into temporary folders and reading them back through
 * a Python script, run with an interpreter that can import xlrd. The script's JSON reply is what
 * every check compares against: per-sheet rows, xf indices, widths and names, a shared formats
 * table, the xlrd log, structural faults, the workbook stream size and the DIFAT sector count.
 * initTestCase must find that interpreter first, because readBack starts m_python. Each test
 * builds a WorkbookWriter, adds sheets, sets cells, styles or widths, and then calls save.
 * Data-driven tests pair a _data table with QFETCH. The failure tests check that save returns
 * false with an error text and leaves the target folder as it was.
 */
#include "WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using Style = WorkbookWriter::Style;
using Misuse = std::function<void(WorkbookWriter &)>;
// Registering both types lets them be QTest data columns through addColumn and QFETCH; Misuse
// carries a lambda that misuses a writer.
Q_DECLARE_METATYPE(Style)
Q_DECLARE_METATYPE(Misuse)

// Workbooks are read back by xlrd (read_workbook.py), which also walks the compound file and records.
class TestWorkbook : public QObject
{
    Q_OBJECT

    QString m_python;

    // What the reader saw; false with the reason when it failed, warned or found a structural fault.
    bool readBack(const QString &path, QJsonObject *book, QString *why) const
    {
        // The reader runs synchronously with no timeout. A crash or a nonzero exit turns its
        // stderr into the failure reason.
        QProcess reader;
        reader.start(m_python, {QStringLiteral(READ_WORKBOOK), path});
        if (!reader.waitForFinished(-1) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
            *why = QStringLiteral("reader failed: ") + QString::fromUtf8(reader.readAllStandardError());
            return false;
        }
        QJsonParseError parse;
        *book = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse).object();
        if (parse.error != QJsonParseError::NoError) {
            *why = QStringLiteral("reader output: ") + parse.errorString();
            return false;
        }
        // A file that xlrd opens but complains about still fails, so a warning cannot hide behind
        // otherwise correct values.
        if (const QString log = book->value(u"log").toString(); !log.isEmpty()) {
            *why = QStringLiteral("xlrd warned: ") + log;
            return false;
        }
        if (const QJsonArray faults = book->value(u"faults").toArray(); !faults.isEmpty()) {
            *why = QStringLiteral("faults: ") + QString::fromUtf8(QJsonDocument(faults).toJson());
            return false;
        }
        return true;
    }

    // An index past the last sheet yields an empty object, so lookups built on it fall through to
    // undefined values instead of crashing.
    static QJsonObject sheet(const QJsonObject &book, int index)
    {
        return book.value(u"sheets").toArray().at(index).toObject();
    }
    // The cell as read, or undefined when it lies outside what the reader found.
    static QJsonValue cell(const QJsonObject &book, int index, int row, int column)
    {
        return sheet(book, index).value(u"rows").toArray().at(row).toArray().at(column);
    }
    static QJsonObject format(const QJsonObject &book, int index, int row, int column)
    {
        // A missing xf index becomes -1. The lookup at -1 is out of range and gives an empty
        // object, so a missing format fails the comparison instead of silently reading format 0.
        const int xf = sheet(book, index).value(u"xf").toArray().at(row).toArray().at(column).toInt(-1);
        return book.value(u"formats").toArray().at(xf).toObject();
    }
    static int rowCount(const QJsonObject &book, int index)
    {
        // This counts the rows the reader reported, which includes empty rows that lie before the
        // last row holding a cell.
        return int(sheet(book, index).value(u"rows").toArray().size());
    }
    static int columnCount(const QJsonObject &book, int index)
    {
        // Only row 0 is measured. This relies on the reader padding every row to the same width
        // with nulls, as lastValueWins expects.
        return int(sheet(book, index).value(u"rows").toArray().at(0).toArray().size());
    }

private slots:
    // /usr/bin/python3 is tried before the one found on PATH, and the first that imports xlrd is
    // kept. Each probe may take up to 60 seconds. If none qualifies, QFAIL stops the whole run
    // before any test.
    void initTestCase()
    {
        // Debian's python3-xlrd belongs to the system interpreter, which may not be first on PATH.
        for (const QString &candidate :
             {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
            // findExecutable returns an empty string when python3 is not on PATH.
            if (candidate.isEmpty())
                continue;
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
            if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
                m_python = candidate;
                return;
            }
        }
        QFAIL("No python3 with xlrd: scripts/install-deps --test installs python3-xlrd.");
    }

    // Each row holds a value passed to setCell and what the reader should report for it in C3.
    void cellsReadBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QJsonValue>("expected"); // null: no cell

        // One BMP character followed by 10000 emoji, each two UTF-16 units, gives 20001 units. The
        // leading character puts every pair at an odd offset, so some pair can straddle a record
        // boundary.
        const QString pairs = QStringLiteral("李") + QString::fromUtf8("😀").repeated(10000);
        QTest::newRow("plain text") << QVariant(u"Visitor"_qs) << QJsonValue(u"Visitor"_qs);
        QTest::newRow("apostrophe inside") << QVariant(u"O'Neil"_qs) << QJsonValue(u"O'Neil"_qs);
        // The leading apostrophe is expected back verbatim, so the writer must store it as part of
        // the text.
        QTest::newRow("leading apostrophe") << QVariant(u"'0012"_qs) << QJsonValue(u"'0012"_qs);
        QTest::newRow("digits stay text") << QVariant(u"007"_qs) << QJsonValue(u"007"_qs);
        // Text starting with '=' must come back as that text, not as a formula or its result.
        QTest::newRow("formula stays text") << QVariant(u"=1+2"_qs) << QJsonValue(u"=1+2"_qs);
        QTest::newRow("Latin-1 letters") << QVariant(u"Ærø"_qs) << QJsonValue(u"Ærø"_qs);
        QTest::newRow("Cyrillic") << QVariant(u"Иван"_qs) << QJsonValue(u"Иван"_qs);
        QTest::newRow("Chinese") << QVariant(u"李"_qs) << QJsonValue(u"李"_qs);
        QTest::newRow("outside the BMP") << QVariant(u"Ærø 😀 Иван"_qs) << QJsonValue(u"Ærø 😀 Иван"_qs);
        // Numbers are expected as doubles whatever their C++ type, so 42 compares against 42.0.
        QTest::newRow("int") << QVariant(42) << QJsonValue(42.0);
        QTest::newRow("negative double") << QVariant(-3.25) << QJsonValue(-3.25);
        // 1234567890123 lies well within the 2^53 range of exact doubles, so it must survive
        // without rounding.
        QTest::newRow("long long") << QVariant(qlonglong(1234567890123)) << QJsonValue(1234567890123.0);
        QTest::newRow("fraction") << QVariant(0.1) << QJsonValue(0.1);
        // The next four rows write nothing: a null variant, an empty string, a typed null int and
        // NaN all leave C3 absent.
        QTest::newRow("null") << QVariant() << QJsonValue();
        QTest::newRow("empty text") << QVariant(QString()) << QJsonValue();
        // This constructor gives a null variant of type int, the form a database NULL in a numeric
        // column takes.
        QTest::newRow("database NULL number") << QVariant(QMetaType::fromType<int>()) << QJsonValue();
        QTest::newRow("not a number") << QVariant(std::nan("")) << QJsonValue();
        // 20000 one-byte characters cannot fit in a single record and must be continued across
        // several.
        QTest::newRow("Latin-1 text over several records")
            << QVariant(QString(20000, u'x')) << QJsonValue(QString(20000, u'x'));
        QTest::newRow("surrogate pair at a record end") << QVariant(pairs) << QJsonValue(pairs);
        // 40000 characters are written but only 32767 are expected back, the most text one cell
        // holds.
        QTest::newRow("text past the cell limit") << QVariant(QString(40000, u'y')) << QJsonValue(QString(32767, u'y'));
    }

    // The value lands in C3 as the same type and text; the cells around it stay empty.
    void cellsReadBack()
    {
        QFETCH(QVariant, value);
        QFETCH(QJsonValue, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        WorkbookWriter writer;
        const int s = writer.addSheet(u"Visits"_qs);
        writer.setCell(s, 0, 0, u"A1"_qs);
        // Row 2, column 2 counts from zero, so this is C3.
        writer.setCell(s, 2, 2, value);
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        QCOMPARE(cell(book, 0, 0, 0), QJsonValue(u"A1"_qs));
        // With nothing written to C3, the sheet must shrink back to A1 alone, 1 by 1.
        if (expected.isNull()) {
            QCOMPARE(rowCount(book, 0), 1);
            QCOMPARE(columnCount(book, 0), 1);
            return;
        }
        QCOMPARE(rowCount(book, 0), 3);
        QCOMPARE(columnCount(book, 0), 3);
        QCOMPARE(cell(book, 0, 2, 2), expected);
        // The seven cells other than A1 and C3 must read as empty, so the value did not spill into
        // its neighbours.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if ((row == 0 && column == 0) || (row == 2 && column == 2))
                    continue;
                QVERIFY2(cell(book, 0, row, column).isNull(), qPrintable(u"cell %1,%2"_qs.arg(row).arg(column)));
            }
        }
    }

    void miniStreamCutoff_data()
    {
        QTest::addColumn<int>("streamSize");
        QTest::newRow("one byte short of the cutoff") << 4095;
        QTest::newRow("at the cutoff") << 4096;
        QTest::newRow("one byte past it") << 4097;
    }

    // Readers take a stream under 4096 bytes from the mini stream and others from the sectors:
    // both sides of that line must be where the reader looks.
    void miniStreamCutoff()
    {
        QFETCH(int, streamSize);
        QTemporaryDir dir;
        // Each call builds a one-cell workbook and reads it back. The same path is reused, so the
        // second save replaces the first file.
        auto write = [&](const QString &text, QJsonObject *book, QString *why) {
            WorkbookWriter writer;
            writer.setCell(writer.addSheet(u"Visits"_qs), 0, 0, text);
            const QString path = dir.filePath(u"Report.xls"_qs);
            return writer.save(path, why) && readBack(path, book, why);
        };
        QJsonObject book;
        QString why;
        QVERIFY2(write(u"a"_qs, &book, &why), qPrintable(why));
        // workbookSize is the stream size the reader measured for the one-letter book. It is the
        // base the padding is computed from.
        const int oneLetter = book.value(u"workbookSize").toInt();
        QVERIFY(oneLetter < streamSize);

        // Each further Latin-1 letter of a short text adds one byte to the stream.
        const QString text(1 + streamSize - oneLetter, u'a');
        // For example, if the one-letter book is 3000 bytes and the target is 4096, text has 1097
        // letters; 1096 more bytes make 4096.
        QVERIFY2(write(text, &book, &why), qPrintable(why));
        // This confirms the one-byte-per-letter assumption held, so the file truly sits at the
        // size under test.
        QCOMPARE(book.value(u"workbookSize").toInt(), streamSize);
        QCOMPARE(cell(book, 0, 0, 0), QJsonValue(text));
    }

    void formats_data()
    {
        QTest::addColumn<Style>("style");
        QTest::addColumn<int>("height"); // twips
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("align"); // 0 general, 2 centred

        // The Style fields in these rows are point size, bold and centred in that order. Style{}
        // is expected to mean 10 points.
        QTest::newRow("default") << Style{} << 200 << false << 0;
        QTest::newRow("bold") << Style{10, true, false} << 200 << true << 0;
        // Heights are points times 20: 14 gives 280, 16 gives 320.
        QTest::newRow("14 point") << Style{14, false, false} << 280 << false << 0;
        QTest::newRow("centred") << Style{10, false, true} << 200 << false << 2;
        QTest::newRow("16 point bold centred") << Style{16, true, true} << 320 << true << 2;
    }

    // Styled cells carry their format; plain and empty cells, the default one (Arial 10).
    void formats()
    {
        QFETCH(Style, style);
        QFETCH(int, height);
        QFETCH(bool, bold);
        QFETCH(int, align);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        WorkbookWriter writer;
        const int s = writer.addSheet(u"Visits"_qs);
        // A1 and C3 are plain, while B1 holds styled text and B2 a styled number, so both cell
        // kinds must carry the style.
        writer.setCell(s, 0, 0, u"plain"_qs);
        writer.setCell(s, 0, 1, u"styled"_qs, style);
        writer.setCell(s, 1, 1, 7, style);
        writer.setCell(s, 2, 2, u"plain"_qs);
        writer.setColumnWidth(s, 0, 12); // empty cells of column A take their format from its width record
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        // Bold is checked both as a flag and as a weight, 700 against 400.
        const QJsonObject expected{{u"height"_qs, height},
                                   {u"bold"_qs, bold},
                                   {u"weight"_qs, bold ? 700 : 400},
                                   {u"align"_qs, align},
                                   {u"font"_qs, u"Arial"_qs}};
        const QJsonObject plain{
            {u"height"_qs, 200}, {u"bold"_qs, false}, {u"weight"_qs, 400}, {u"align"_qs, 0}, {u"font"_qs, u"Arial"_qs}};
        QCOMPARE(format(book, 0, 0, 1), expected);
        QCOMPARE(format(book, 0, 1, 1), expected);
        // These are the other seven cells of the 3 by 3 grid, both set and empty. Every one must
        // use the default format.
        for (const auto &[row, column] :
             std::initializer_list<std::pair<int, int>>{{0, 0}, {2, 2}, {1, 0}, {2, 0}, {2, 1}, {0, 2}, {1, 2}})
            QCOMPARE(format(book, 0, row, column), plain);
        // A2 must truly be empty, so its plain format comes from the column record and not from a
        // written blank cell.
        QVERIFY(cell(book, 0, 1, 0).isNull());
    }

    // Widths in 1/256 of a character; setting a column again replaces its width.
    void columnWidths()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        WorkbookWriter writer;
        const int s = writer.addSheet(u"Visits"_qs);
        // Column 3 is set twice; only the later width of 8 may survive. The first value of 5 must
        // vanish.
        writer.setColumnWidth(s, 3, 5);
        writer.setColumnWidth(s, 0, 20);
        writer.setColumnWidth(s, 3, 8);
        // The only cell is F1, so the widths cannot come from cell content.
        writer.setCell(s, 0, 5, u"x"_qs);
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        // Only columns 0 and 3 are reported, keyed by column number as text: 20 characters become
        // 5120 units.
        QCOMPARE(sheet(book, 0).value(u"widths").toObject(), (QJsonObject{{u"0"_qs, 20 * 256}, {u"3"_qs, 8 * 256}}));
    }

    void sheetNames_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");

        const QString longA(40, u'A');
        const QString longB(40, u'B');
        QTest::newRow("kept as given") << QStringList{u"Visits"_qs, u"Ærø Иван 李"_qs, u"O'Neil"_qs}
                                       << QStringList{u"Visits"_qs, u"Ærø Иван 李"_qs, u"O'Neil"_qs};
        // The comparison of names ignores case, so "visits" and "VISITS" clash with "Visits" and
        // get numbered suffixes.
        QTest::newRow("same name in another case") << QStringList{u"Visits"_qs, u"visits"_qs, u"VISITS"_qs}
                                                   << QStringList{u"Visits"_qs, u"visits (2)"_qs, u"VISITS (3)"_qs};
        // Names are cut to 31 characters.
        QTest::newRow("too long") << QStringList{longA} << QStringList{longA.left(31)};
        // Cut to 31, the second name equals the first. The 4-character suffix " (2)" forces the
        // base down to 27 so the result stays at 31.
        QTest::newRow("too long and taken")
            << QStringList{longB, longB.left(35)} << QStringList{longB.left(31), longB.left(27) + u" (2)"_qs};
        QTest::newRow("characters Excel refuses")
            << QStringList{u"a/b\\c?d*e[f]g:h"_qs} << QStringList{u"a_b_c_d_e_f_g_h"_qs};
        QTest::newRow("apostrophes at the ends") << QStringList{u"'Visits'"_qs} << QStringList{u"Visits"_qs};
        // Empty names fall back to Sheet followed by the sheet's number from 1.
        QTest::newRow("no name") << QStringList{QString(), QString()} << QStringList{u"Sheet1"_qs, u"Sheet2"_qs};
    }

    // Sheets come in the order added, under names Excel accepts, each with its own cells.
    void sheetNames()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        WorkbookWriter writer;
        for (const QString &name : given) {
            const int s = writer.addSheet(name);
            // Sheet s gets the value s at row s, column 0. Its row count, s + 1, and its value
            // then show whose cells landed where.
            writer.setCell(s, s, 0, s);
        }
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        QStringList names;
        for (const QJsonValue &s : book.value(u"sheets").toArray())
            names << s.toObject().value(u"name").toString();
        QCOMPARE(names, expected);
        for (int s = 0; s < expected.size(); ++s) {
            QCOMPARE(rowCount(book, s), s + 1);
            // The sheet index was written as an int and reads back as a double.
            QCOMPARE(cell(book, s, s, 0), QJsonValue(double(s)));
        }
    }

    // Cells may come in any order; the last value set for a cell is the one kept, an empty one clears it.
    void lastValueWins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        WorkbookWriter writer;
        const int s = writer.addSheet(u"Visits"_qs);
        // Row 3 is set first, so rows arrive out of order.
        writer.setCell(s, 3, 1, u"last row"_qs);
        writer.setCell(s, 0, 1, u"old"_qs);
        writer.setCell(s, 0, 0, u"first"_qs);
        writer.setCell(s, 0, 1, u"new"_qs);
        // Setting then clearing leaves row 1 empty. It still appears as a row of nulls, because
        // row 3 lies beyond it.
        writer.setCell(s, 1, 0, u"gone"_qs);
        writer.setCell(s, 1, 0, QVariant());
        // A number replaced by text must come back as text, not as the old number.
        writer.setCell(s, 2, 1, 1);
        writer.setCell(s, 2, 1, u"text now"_qs);
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        // The expected grid is 4 rows by 2 columns, with null for every empty cell.
        const QJsonArray expected{QJsonArray{u"first"_qs, u"new"_qs}, QJsonArray{QJsonValue(), QJsonValue()},
                                  QJsonArray{QJsonValue(), u"text now"_qs}, QJsonArray{QJsonValue(), u"last row"_qs}};
        QCOMPARE(sheet(book, 0).value(u"rows").toArray(), expected);
    }

    // A full sheet (every row a sheet holds) and a second one: over 75,000 distinct texts, so
    // the string table runs over many CONTINUE records, and a stream large enough that the
    // FAT outgrows the header's list of its sectors. Every cell is compared.
    void largeWorkbook()
    {
        // Every value is derived from its sheet, row and column, so the check can recompute it
        // instead of storing 75,000 or more expected cells.
        auto value = [](int sheet, int row, int column) -> QJsonValue {
            if (sheet == 1)
                return column == 0 ? QJsonValue(u"Extra %1"_qs.arg(row)) : QJsonValue(u"李 %1 Ærø"_qs.arg(row));
            switch (column) {
            case 0: return u"Visitor %1"_qs.arg(row);
            case 1: return row * 1.5;
            case 2: return u"Иван %1"_qs.arg(row % 1000);
            case 3: return double(row);
            case 4: return row % 2 ? u"Host A"_qs : u"Host B"_qs;
            case 5: return u"O'Neil Gate %1"_qs.arg(row % 5);
            // Every third row leaves column 6 empty. Column 7 always holds text, so each row still
            // reads 8 cells wide.
            case 6: return row % 3 ? QJsonValue(double(row % 97)) : QJsonValue();
            default: return u"Pass %1"_qs.arg(row);
            }
        };
        const int rows[] = {WorkbookWriter::MaxRows, 10000};
        const int columns[] = {8, 2};

        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        {
            WorkbookWriter writer;
            for (int s = 0; s < 2; ++s) {
                writer.addSheet(s == 0 ? u"Visits"_qs : u"More"_qs);
                for (int row = 0; row < rows[s]; ++row)
                    for (int column = 0; column < columns[s]; ++column)
                        writer.setCell(s, row, column, value(s, row, column).toVariant());
            }
            QString error;
            QVERIFY2(writer.save(path, &error), qPrintable(error));
        }

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        // A reported DIFAT sector shows the sector list really spilled past the header, which is
        // the case this test exists for.
        QVERIFY2(book.value(u"difatSectors").toInt() >= 1, "the workbook is too small to need DIFAT sectors");
        for (int s = 0; s < 2; ++s) {
            const QJsonArray read = sheet(book, s).value(u"rows").toArray();
            QCOMPARE(read.size(), rows[s]);
            for (int row = 0; row < rows[s]; ++row) {
                const QJsonArray cells = read.at(row).toArray();
                QCOMPARE(cells.size(), columns[s]);
                for (int column = 0; column < columns[s]; ++column) {
                    // Only the first mismatch is reported, with the read value as compact JSON,
                    // and QFAIL ends the test there.
                    if (cells.at(column) != value(s, row, column))
                        QFAIL(qPrintable(
                            u"sheet %1 row %2 column %3: %4"_qs.arg(s).arg(row).arg(column).arg(QString::fromUtf8(
                                QJsonDocument(QJsonArray{cells.at(column)}).toJson(QJsonDocument::Compact)))));
                }
            }
        }
    }

    void replacesExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far larger than the new workbook, so the size check below shows it was
        // replaced and not overwritten in place.
        old.write(QByteArray(200000, 'o'));
        old.close();

        WorkbookWriter writer;
        writer.setCell(writer.addSheet(u"Visits"_qs), 0, 0, u"new"_qs);
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));
        QVERIFY(QFileInfo(path).size() < 200000);
        // Hidden entries are listed too, so no temporary or backup file may remain beside the
        // workbook.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{u"Report.xls"_qs});

        QJsonObject book;
        QString why;
        QVERIFY2(readBack(path, &book, &why), qPrintable(why));
        QCOMPARE(cell(book, 0, 0, 0), QJsonValue(u"new"_qs));
    }

    void failedSaveLeavesNothing_data()
    {
        QTest::addColumn<QString>("target"); // inside the test folder, which holds only plain.txt
        QTest::newRow("folder does not exist") << u"missing/Report.xls"_qs;
        // A regular file used as a folder makes the path impossible to create.
        QTest::newRow("folder is a regular file") << u"plain.txt/Report.xls"_qs;
    }

    void failedSaveLeavesNothing()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QFile plain(dir.filePath(u"plain.txt"_qs));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("keep");
        plain.close();

        WorkbookWriter writer;
        writer.setCell(writer.addSheet(u"Visits"_qs), 0, 0, u"x"_qs);
        QString error;
        QVERIFY(!writer.save(dir.filePath(target), &error));
        // The error text must name the file that failed.
        QVERIFY2(error.contains(u"Report.xls"_qs), qPrintable(error));
        // Nothing new may remain in the folder, and plain.txt must keep its content.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{u"plain.txt"_qs});
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("keep"));
    }

    void callerErrors_data()
    {
        QTest::addColumn<Misuse>("misuse");
        QTest::addColumn<QString>("reason"); // part of the error text

        // The last row that fits is accepted. The fault is not reported by setCell; it surfaces
        // only when save is called.
        QTest::newRow("row past the last a sheet holds") << Misuse([](WorkbookWriter &w) {
            const int s = w.addSheet(u"Visits"_qs);
            w.setCell(s, WorkbookWriter::MaxRows - 1, 0, u"fits"_qs);
            w.setCell(s, WorkbookWriter::MaxRows, 0, u"does not"_qs);
        }) << u"65536 rows"_qs;
        QTest::newRow("negative row") << Misuse([](WorkbookWriter &w) { w.setCell(w.addSheet(u"V"_qs), -1, 0, 1); })
                                      << u"rows"_qs;
        QTest::newRow("column past the last")
            << Misuse([](WorkbookWriter &w) { w.setCell(w.addSheet(u"V"_qs), 0, WorkbookWriter::MaxColumns, 1); })
            << u"256 columns"_qs;
        QTest::newRow("width of a column past the last")
            << Misuse([](WorkbookWriter &w) { w.setColumnWidth(w.addSheet(u"V"_qs), WorkbookWriter::MaxColumns, 9); })
            << u"no column 256"_qs;
        // Only sheet 0 exists, so index 1 is unknown.
        QTest::newRow("unknown sheet") << Misuse([](WorkbookWriter &w) {
            w.addSheet(u"V"_qs);
            w.setCell(1, 0, 0, 1);
        }) << u"no sheet 1"_qs;
        // A writer with no sheet at all must refuse to save.
        QTest::newRow("no sheet at all") << Misuse([](WorkbookWriter &) {}) << u"no sheet"_qs;
    }

    // Misuse is reported by save() and writes nothing.
    void callerErrors()
    {
        QFETCH(Misuse, misuse);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Report.xls"_qs);
        WorkbookWriter writer;
        misuse(writer);
        QString error;
        QVERIFY(!writer.save(path, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A rejected save must not create the file.
        QVERIFY(!QFile::exists(path));
    }
};

// The tests need no GUI application. The moc include is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
