/*
 * Declares the department master: a MasterWindow subclass that fills the window's hooks for
 * clearing, loading, listing, choosing the key box and saving. The code, name and mail boxes, the
 * mail combo and the mail label are its fields, and typedDepartment builds a Department from them.
 */
#pragma once

#include "DepartmentQueries.h"
#include "MasterWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The department master: departments with their code, name, e-mail address and send-mail flag.
class DepartmentMaster : public MasterWindow
{
    Q_OBJECT

public:
    explicit DepartmentMaster(QWidget *parent = nullptr);

protected:
    void Text_Clear() override;
    void FILL_TEXT() override;
    ResultSet listRows(bool firstOption, const QString &typed) override;
    QWidget *codeBox() const override;
    void saveNew() override;
    void saveEdit() override;
    void saveDelete() override;

private:
    Department typedDepartment() const;

    QLineEdit *txtdeptcode;
    QLineEdit *txtdeptname;
    QLineEdit *txtdeptmail;
    QComboBox *cbodeptmail;
    QLabel *lblMailId;
};
