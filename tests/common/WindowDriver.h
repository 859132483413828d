#pragma once

#include "ScriptedOperator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

// Operator's hands for the master windows: finds controls by name, types, clicks, picks rows.
namespace drive {

template<class T>
T *child(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

inline void click(QWidget *window, const char *name)
{
    QPushButton *b = child<QPushButton>(window, name);
    QVERIFY2(b->isEnabled() && b->isVisible(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Moves into the box (as the Tab key would, without selecting) and types.
inline void type(QWidget *window, const char *name, const QString &text)
{
    QLineEdit *box = child<QLineEdit>(window, name);
    box->setFocus();
    QTest::keyClicks(box, text);
}

// Empties a box the way an operator does: select all, then delete.
inline void erase(QWidget *window, const char *name)
{
    QLineEdit *box = child<QLineEdit>(window, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

// Types the digits of a time into a masked time box, over what it held.
inline void typeTime(QWidget *window, const char *name, const QString &digits)
{
    QLineEdit *box = child<QLineEdit>(window, name);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->home(false);
    QTest::keyClicks(box, digits);
}

inline QString text(QWidget *window, const char *name)
{
    return child<QLineEdit>(window, name)->text();
}

// Every value of one column of a grid, top to bottom.
inline QStringList column(QAbstractItemView *grid, int col)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, col).data().toString();
    return values;
}

// The row whose first column reads key, or -1.
inline int rowOf(QAbstractItemView *grid, const QString &key, int col = 0)
{
    return column(grid, col).indexOf(key);
}

inline void clickRow(QAbstractItemView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The text of every label, by the objectName of the box it names.
inline QMap<QString, QString> labelsByBox(QWidget *window)
{
    QMap<QString, QString> labels;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy())
            labels.insert(label->buddy()->objectName(), label->text());
    return labels;
}

// The entries of a list, in order.
inline QStringList items(QWidget *window, const char *name)
{
    QStringList texts;
    const auto *list = child<QComboBox>(window, name);
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

inline QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

inline void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

inline const ScriptedOperator::Shown &last(ScriptedOperator &oper)
{
    if (oper.shown().isEmpty())
        qFatal("nothing was shown");
    return oper.shown().last();
}

} // namespace drive
