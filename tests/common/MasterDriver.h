#pragma once

#include "ScriptedOperator.h"
#include "WindowDriver.h"

#include <QRadioButton>
#include <QTableView>

// The operator at a master window (department, employee, company, visitor type): its grid of
// stored rows, picking a row to edit or delete, the search options, retyping a field and the
// question Save asks before a delete. Built on drive's hands.
namespace master {

// The grid of stored rows; the windows spell its name in different cases.
inline QTableView *grid(QWidget *window)
{
    for (QTableView *view : window->findChildren<QTableView *>()) {
        if (view->objectName().compare(QLatin1String("DataGrdUser"), Qt::CaseInsensitive) == 0)
            return view;
    }
    qFatal("no grid in %s", qPrintable(window->objectName()));
}

// The grid's column captions, left to right.
inline QStringList captions(QWidget *window)
{
    QStringList texts;
    const QAbstractItemModel *model = grid(window)->model();
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// Clicks the row whose column col reads key, as the operator picks a row after Edit or Delete.
inline void pick(QWidget *window, const QString &key, int col = 0)
{
    QTableView *view = grid(window);
    const int row = drive::rowOf(view, key, col);
    QVERIFY2(row >= 0, qPrintable(key));
    drive::clickRow(view, row);
}

// Picks a search option (a radio button above the search box).
inline void searchBy(QWidget *window, const char *option)
{
    QTest::mouseClick(drive::child<QRadioButton>(window, option), Qt::LeftButton);
}

// Empties a field and types its new text.
inline void retype(QWidget *window, const char *box, const QString &text)
{
    drive::erase(window, box);
    drive::type(window, box, text);
}

// Clicks Save with the answer ready for the question it asks first (whether to delete).
inline void saveAnswering(ScriptedOperator &oper, QWidget *window, Operator::Answer answer)
{
    oper.queueAnswer(answer);
    drive::click(window, "CmdSave");
}

} // namespace master
