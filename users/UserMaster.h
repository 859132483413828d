#pragma once

#include "MasterWindow.h"
#include "UserQueries.h"

class QCheckBox;
class QLineEdit;

// The user master: program users, their passwords and their rights.
class UserMaster : public MasterWindow
{
    Q_OBJECT

public:
    explicit UserMaster(QWidget *parent = nullptr);

    static constexpr int MaximumUsers = 5;
    static constexpr int TypedNameLength = 10; // a new name; stored names may be longer

protected:
    void Text_Clear() override;
    void FILL_TEXT() override;
    ResultSet listRows(bool firstOption, const QString &typed) override;
    QWidget *codeBox() const override;
    QWidget *focusAfterNew() const override { return nullptr; }
    bool mayStartNew() override;
    void saveNew() override;
    void saveEdit() override;
    void saveDelete() override;

private:
    User typedUser(const QString &master) const;
    static QString flag(const QCheckBox *box);

    QString m_storedName;  // name of the picked row as stored, which Edit and Delete act on
    QLineEdit *TxtPaycode; // the user name
    QLineEdit *txtEname;   // the password, shown as typed
    QCheckBox *chkCompany;
    QCheckBox *chkDepartment;
    QCheckBox *chkVisitorType;
    QCheckBox *chkVisitor;
    QCheckBox *chkVisitorOut;
    QCheckBox *chkReport;
    QCheckBox *chkUser;
    QCheckBox *chkEmployee;
};
