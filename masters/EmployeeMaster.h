#pragma once

#include "EmployeeQueries.h"
#include "MasterWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;

// The employee master: the people visitors come to meet. The department is typed by name, with
// the departments that begin with the typed text offered in a list under the box.
class EmployeeMaster : public MasterWindow
{
    Q_OBJECT

public:
    explicit EmployeeMaster(QWidget *parent = nullptr);

    // While off, a change of the department box looks nothing up (the window is writing it).
    bool LookupArmed = false;

protected:
    void Text_Disabled() override;
    void Text_Enabled() override;
    void Text_Clear() override;
    void FILL_TEXT() override;
    ResultSet listRows(bool firstOption, const QString &typed) override;
    QWidget *codeBox() const override;
    QWidget *focusAfterNew() const override;
    void cancel() override;
    void saveNew() override;
    void saveEdit() override;
    void saveDelete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetChoices();
    bool checkRequiredFields();
    // Code of the department of that name; nothing (after the message) when there is none.
    std::optional<QString> findDepartment(const QString &name);
    Employee typedEmployee(const QString &departmentCode) const;
    void lookUpDepartments();
    void showSuggestions();
    void takeSuggestion(int row, bool close);

    QComboBox *cboActive;
    QLineEdit *TxtPaycode;
    QLineEdit *txtEname;
    QLineEdit *txtDesignation;
    QLineEdit *txtDept;
    QListWidget *DataDept;
    QComboBox *cbofloor;
    QLineEdit *txtPhoneNo;
    QLineEdit *txtextention;
    QLineEdit *txtemailid;
    ResultSet DeptLookup;
};
