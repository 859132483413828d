/*
 * Drives the visitor-type dialog through its widgets and checks the table behind it. Each test
 * opens a fresh TestDesk before building the dialog, so the dialog loads from that desk's
 * database, whose seed holds four types, as the counts below show. The static helpers read the
 * list's Type column, tick a row by keyboard and read back every stored type, so a test can
 * compare what is shown with what is stored. Types are added through the Text1 box and cmdAdd, and
 * removed by ticking rows and pressing cmdRemove.
 */
#include "HostileText.h"
#include "MasterDriver.h"
#include "TestDesk.h"
#include "VisitorTypeDialog.h"
#include "WindowDriver.h"

#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace drive;
using namespace master;
using Icon = Operator::Icon;

class TestVisitorType : public QObject
{
    Q_OBJECT

private:
    // Collects column 1 of every top-level row in list order; column 0 carries only the check box,
    // so column 1 is the type text that tests compare against stored().
    static QStringList listed(VisitorTypeDialog &w)
    {
        QTreeWidget *list = child<QTreeWidget>(&w, "LvwType");
        QStringList types;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            types << list->topLevelItem(i)->text(1);
        return types;
    }

    // Ticks each row whose type equals the given text, the way an operator would: focus the list,
    // make the row current, press Space. When a type is listed twice, both rows get ticked, and
    // the comparison inside the loop fails if Space did not check the box.
    static void tick(VisitorTypeDialog &w, const QString &type)
    {
        QTreeWidget *list = child<QTreeWidget>(&w, "LvwType");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(1) == type) {
                list->setFocus();
                list->setCurrentItem(list->topLevelItem(i), 0);
                QTest::keyClick(list, Qt::Key_Space);
                QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Checked);
            }
        }
    }

    static QStringList stored(TestDesk &desk)
    {
        // Takes the first column of every row in the order the query returns them; tests compare
        // this list with listed() as a whole, so the order must match too.
        ResultSet rs = desk.db().query("Select * from tblVisitorType");
        QStringList types;
        for (; !rs.eof(); rs.moveNext())
            types << rs.text(0);
        return types;
    }

private Q_SLOTS:
    void windowAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorTypeDialog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Visitor Type"));
        QTreeWidget *list = child<QTreeWidget>(&w, "LvwType");
        QCOMPARE(list->columnCount(), 3);
        QCOMPARE(list->headerItem()->text(0), QString());
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Type"));
        QCOMPARE(list->headerItem()->text(2), QStringLiteral("Valid (hours)"));
        // The list shows exactly the stored types in the same order, and the seed holds four.
        QCOMPARE(listed(w), stored(desk));
        QCOMPARE(listed(w).size(), 4);
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(child<QLineEdit>(&w, "Text1")->maxLength(), 60);
    }

    void blankTypeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // Both an empty box and a box of blanks must be refused, so blanks alone do not count as a
        // type.
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    ";
    }
    void blankTypeIsRefused()
    {
        QFETCH(QString, typed);
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorTypeDialog w;
        showActive(&w);
        type(&w, "Text1", typed);
        click(&w, "cmdAdd");
        // The refusal is one message with no icon; focus returns to Text1 and no row is added.
        QCOMPARE(desk.oper().texts(), QStringList{"Please enter Visitor Type"});
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QCOMPARE(focusName(), QStringLiteral("Text1"));
        QCOMPARE(stored(desk).size(), 4);
    }

    // A type may carry how long its passes are valid; without it they are valid to the end of the day.
    void validityOfAType_data() { TestDesk::addBackendRows(); }
    void validityOfAType()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        VisitorTypeDialog w;
        showActive(&w);
        for (const auto &[name, hours] :
             {std::pair{QStringLiteral("Contractor"), 8}, {QStringLiteral("Day Pass"), 0}}) {
            type(&w, "Text1", name);
            // A value of 8 is stored and shown as "8", while 0 is stored as NULL and the Valid
            // (hours) cell stays empty.
            child<QSpinBox>(&w, "spnValidHours")->setValue(hours);
            click(&w, "cmdAdd");
            // Text1 is cleared so the next name is typed into an empty box rather than after the
            // last one.
            erase(&w, "Text1");
        }
        QCOMPARE(desk.count("select * from tblVisitorType where VisitorType = 'Contractor' and ValidHours = 8"), 1);
        QCOMPARE(desk.count("select * from tblVisitorType where VisitorType = 'Day Pass' and ValidHours is null"), 1);
        QTreeWidget *list = child<QTreeWidget>(&w, "LvwType");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            QCOMPARE(item->text(2), item->text(1) == QLatin1String("Contractor") ? QStringLiteral("8") : QString());
        }
    }

    // A pasted type is stored as pasted and trimmed, listed as stored, and removed again alone.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        VisitorTypeDialog w;
        showActive(&w);
        // A snapshot of every table taken before the paste lets changed() name each table that the
        // add and the remove touched.
        const hostile::Tables before = hostile::tables(desk);
        // From here on the test works only with the text the box actually kept after the paste,
        // not with the row's raw value.
        const QString kept = hostile::paste(child<QLineEdit>(&w, "Text1"), pasted);
        QVERIFY(hostile::whole(kept));
        click(&w, "cmdAdd");
        QCOMPARE(desk.oper().texts(), QStringList{"Record Saved"});
        // The stored type is the kept text without surrounding blanks.
        const QString type = kept.trimmed();
        QCOMPARE(desk.count("select * from tblVisitorType where VisitorType = ?", {type}), 1);
        QVERIFY(stored(desk).contains(type));
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tblvisitortype"}));
        QCOMPARE(listed(w), stored(desk));
        tick(w, type);
        click(&w, "cmdRemove");
        QCOMPARE(desk.oper().texts(), QStringList{"Record Saved"});
        // After the removal the visitor-type table matches the snapshot again; only the audit
        // table differs.
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
        QCOMPARE(listed(w), stored(desk));
    }

    void addAndRemove_data() { TestDesk::addBackendRows(); }
    void addAndRemove()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        VisitorTypeDialog w;
        showActive(&w);
        // Surrounding blanks are dropped in the stored and listed type, but the box keeps what was
        // typed, so a second click can add the same type again.
        type(&w, "Text1", "  Courier  ");
        click(&w, "cmdAdd");
        QCOMPARE(desk.oper().texts(), QStringList{"Record Saved"});
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QVERIFY(stored(desk).contains("Courier"));
        QVERIFY(listed(w).contains("Courier"));
        QCOMPARE(text(&w, "Text1"), QStringLiteral("  Courier  "));
        click(&w, "cmdAdd"); // the same type can go in twice
        QCOMPARE(stored(desk).count("Courier"), 2);

        // The apostrophe checks that the type reaches the table intact.
        retype(&w, "Text1", "O'Neil Family");
        click(&w, "cmdAdd");
        QVERIFY(stored(desk).contains("O'Neil Family"));

        // Messages are cleared so the check below shows that the removal itself shows none.
        desk.oper().clear();
        tick(w, "Courier");
        tick(w, "O'Neil Family");
        // Vendor is one of the seeded types: 4 seeded plus 2 Courier plus 1 O'Neil Family gives 7,
        // and removing those 4 rows leaves the 3 counted below.
        tick(w, "Vendor");
        click(&w, "cmdRemove");
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(stored(desk).size(), 3);
        QVERIFY(!stored(desk).contains("Courier"));
        QVERIFY(!stored(desk).contains("Vendor"));
        QCOMPARE(listed(w), stored(desk));
        // Rebuilding the list after the removal keeps its three columns.
        QCOMPARE(child<QTreeWidget>(&w, "LvwType")->columnCount(), 3);

        click(&w, "cmdRemove"); // nothing ticked: only the list is rebuilt
        QCOMPARE(stored(desk).size(), 3);
    }
};

QTEST_MAIN(TestVisitorType)
#include "tst_visitortype.moc"
