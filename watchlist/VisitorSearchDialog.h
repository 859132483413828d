#pragma once

#include "ResultSet.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ResultSetModel;

// Finds a recorded visit by the visitor's name or mobile number and hands its visitor ID back in
// appState().SelectedVid: the picked ID after a double-click (or Enter) on a row, an empty text
// however else the window is closed.
class VisitorSearchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VisitorSearchDialog(QWidget *parent = nullptr);

    // Close, Escape and the title-bar box all end here.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &typed);
    void showFound(const ResultSet &rows);
    // A page of visits for the typed text; a failure is shown once the list has done its work.
    ResultSet page(bool byName, const QString &typed, int first);
    void pickRow(int row);
    // Clears the personal details of the highlighted visit's visitor from every visit, after a question.
    void forgetVisitor();

    QRadioButton *optVisitorName;
    QRadioButton *optMobileNo;
    QLineEdit *txtsearch;
    QTableView *DataGrdUser;
    QPushButton *Command2;
    QPushButton *cmdForget; // only for a user with the User right
    ResultSetModel *m_model;
};
