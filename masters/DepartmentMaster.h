#pragma once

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
    QString listStatement(bool firstOption) const override;
    QWidget *codeBox() const override;
    void saveNew() override;
    void saveEdit() override;
    void saveDelete() override;

private:
    QString sendMailFlag() const;

    QLineEdit *txtdeptcode;
    QLineEdit *txtdeptname;
    QLineEdit *txtdeptmail;
    QComboBox *cbodeptmail;
    QLabel *lblMailId;
};
