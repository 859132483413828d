#pragma once

#include "DbError.h"
#include "Operator.h"
#include "ResultSet.h"
#include "WidgetHelpers.h"

#include <QDialog>
#include <QStringList>

class Database;
class QFormLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ResultSetModel;

// The window every master is kept in: a grid of records with a search row above it, the fields
// of one record beside it, and the buttons New, Edit, Search, Save, Cancel and Close, all driven
// by Mode. A master supplies its fields, its statements and its saves; where masters differ in
// behaviour they say so in Setup.
class MasterWindow : public QDialog
{
    Q_OBJECT

public:
    // Search picks a record to delete: Save is then captioned for deleting.
    enum class WindowMode { Idle, New, Edit, Delete };
    Q_ENUM(WindowMode)
    WindowMode Mode = WindowMode::Idle;

    struct Setup
    {
        QString title;
        QString gridName = QStringLiteral("DataGrdUser");
        QString gridAccessibleName;
        QString firstOptionName, firstOptionCaption, firstOptionLabel;
        QString secondOptionName, secondOptionCaption, secondOptionLabel;
        bool secondOptionVisible = true;
        QString searchLabelCaption;      // at creation; empty for a window without a search label
        QString searchLabelOnEditSearch; // shown by Edit and Search
        bool searchBoxEnabled = true;
        bool searchButtonVisible = true;
        QString deleteCaption = QStringLiteral("Delete");
        bool cancelAlwaysEnabled = false;     // otherwise disabled while idle
        bool cancelChoosesFirstOption = true; // otherwise the chosen option is kept
        bool apostropheFilter = true;
        QStringList gridCaptions; // empty: headed by the column names
        QList<int> gridWidthsTwips;
    };

protected:
    MasterWindow(const Setup &setup, QWidget *parent);

    // Adds a labelled field to the record area, in filling order; the label becomes its buddy.
    QLabel *addField(const QString &caption, QWidget *field);
    // A record field placed by the master itself (enabled and disabled with the others).
    void registerField(QWidget *field);
    QFormLayout *fieldsLayout() const { return m_fields; }
    // Ends construction: tab order, key filter, and the load (Cancel).
    void finishSetup();

    virtual void Text_Disabled();
    virtual void Text_Enabled();
    virtual void Text_Clear() = 0;
    virtual void FILL_TEXT() = 0;
    void Fill_Grid();
    virtual void Format_Grid();
    // A list refresh the server refused; the grid stays as it was.
    virtual void listFailed(const DbError &error);

    // The records listed for the search text, by the first search option or the second.
    virtual ResultSet listRows(bool firstOption, const QString &typed) = 0;
    virtual QWidget *codeBox() const = 0; // the key field, never enabled once a row is picked
    virtual QWidget *focusAfterNew() const { return codeBox(); }
    virtual bool mayStartNew() { return true; }

    virtual void saveNew() = 0;
    virtual void saveEdit() = 0;
    virtual void saveDelete() {}

    virtual void cancel();
    virtual void startNew();
    virtual void startEditOrDelete(WindowMode mode);
    void save();
    void actOnPickedRow();

    // The grid's result set; its current row is the row last picked. Empty when nothing is listed.
    ResultSet &gridRows() { return m_gridRows; }
    bool gridBound() const { return m_gridBound; }
    bool firstOptionChosen() const;

    static Database &conn();

    void info(const QString &text);
    void critical(const QString &text);
    // Refuses an empty box: shows the message and puts the focus in the box.
    bool refuseEmpty(QLineEdit *box, const QString &message, Operator::Icon icon = Operator::Icon::Information);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QTableView *m_grid = nullptr;
    QFrame *FrameOptions = nullptr;
    QRadioButton *m_firstOption = nullptr;
    QRadioButton *m_secondOption = nullptr;
    QLabel *LblUsername = nullptr;
    QLineEdit *txtsearch = nullptr;
    QPushButton *CmdNew = nullptr;
    QPushButton *CmdEdit = nullptr;
    QPushButton *CmdSearch = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdCancel = nullptr;
    QPushButton *CmdClose = nullptr;

private:
    void gridClicked(const QModelIndex &index);
    void optionFocused(bool first);
    void idleButtons();

    Setup m_setup;
    QFormLayout *m_fields = nullptr;
    QList<QWidget *> m_fieldOrder;
    ResultSetModel *m_model = nullptr;
    ResultSet m_gridRows;
    bool m_gridBound = false;
};
