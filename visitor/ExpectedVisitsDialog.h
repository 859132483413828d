#pragma once

#include "ExpectedVisits.h"
#include "ResultSet.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The visitors hosts announced for a day: kept one by one or imported from a CSV file, with an
// invitation to print or send for each, whose code the entry window takes at arrival.
class ExpectedVisitsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class WindowMode { Idle, New, Edit };
    Q_ENUM(WindowMode)

    // The columns of the grid, in order.
    enum GridColumn { Time, Name, Company, Mobile, Employee, Department, Purpose, Note, Code, Arrived, ColumnCount };

    explicit ExpectedVisitsDialog(QWidget *parent = nullptr);

    WindowMode Mode = WindowMode::Idle;

    // Reads the chosen day's visitors again, keeping the selected one.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void setIdle();
    void setFieldsEnabled(bool enabled);
    void clearFields();
    void showInFields(const ExpectedVisit &visit);
    // The selected visitor; nothing (after saying so) when none is selected.
    std::optional<ExpectedVisit> selectedVisit(bool tellWhenNone = true);
    bool selectCode(const QString &code);

    void startNew();
    void startEdit();
    void deleteSelected();
    void save();
    bool refuse(const QString &text, QWidget *focus);
    // Says why a change was not made; true when it was.
    bool tellChange(ExpectedQueries::Change change, const ExpectedVisit &visit);

    void importCsv();
    void saveTemplate();
    void printInvitation();
    void saveInvitationPdf();

    void lookUpEmployees();
    void chooseEmployee(int row);

    QDateEdit *dtpExpected;
    QTableView *grdExpected;
    QStandardItemModel *m_model;
    QGroupBox *fraExpected;
    QLineEdit *txtExpName;
    QLineEdit *txtExpCompany;
    QLineEdit *txtExpMobile;
    QLineEdit *txtExpEmployee;
    QListWidget *lstExpEmployee;
    QLineEdit *txtExpDepartment;
    QComboBox *cboExpPurpose;
    QDateEdit *dtpExpVisitDate;
    QLineEdit *txtExpTime;
    QLineEdit *txtExpNote;
    QLabel *lblExpStatus;
    QPushButton *CmdNew;
    QPushButton *CmdEdit;
    QPushButton *CmdDelete;
    QPushButton *CmdSave;
    QPushButton *CmdCancel;
    QPushButton *CmdImport;
    QPushButton *CmdTemplate;
    QPushButton *CmdInvitation;
    QPushButton *CmdInvitationPdf;
    QPushButton *CmdClose;

    QList<ExpectedVisit> m_rows;
    ResultSet m_employees;
    QString m_editedCode;
};
