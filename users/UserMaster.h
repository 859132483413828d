#pragma once

#include "MasterWindow.h"

class QCheckBox;
class QLineEdit;

// The user master: program users, their passwords and their rights.
class UserMaster : public MasterWindow
{
    Q_OBJECT

public:
    explicit UserMaster(QWidget *parent = nullptr);

    static constexpr int MaximumUsers = 5;

protected:
    void Text_Clear() override;
    void FILL_TEXT() override;
    QString listStatement(bool firstOption) const override;
    QWidget *codeBox() const override;
    QWidget *focusAfterNew() const override { return nullptr; }
    bool mayStartNew() override;
    void saveNew() override;
    void saveEdit() override;
    void saveDelete() override;

private:
    void insertUser(const QString &master);
    static QString flag(const QCheckBox *box);

    QLineEdit *TxtPaycode;
    QLineEdit *txtEname;
    QCheckBox *chkCompany;
    QCheckBox *chkDepartment;
    QCheckBox *chkVisitorType;
    QCheckBox *chkVisitor;
    QCheckBox *chkVisitorOut;
    QCheckBox *chkReport;
    QCheckBox *chkUser;
    QCheckBox *chkEmployee;
};
