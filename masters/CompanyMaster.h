#pragma once

#include "MasterWindow.h"

class QLineEdit;

// The company master: company codes and names. The first company names the organisation.
// Companies are added and renamed, never removed.
class CompanyMaster : public MasterWindow
{
    Q_OBJECT

public:
    explicit CompanyMaster(QWidget *parent = nullptr);

protected:
    void Text_Clear() override;
    void FILL_TEXT() override;
    ResultSet listRows(bool firstOption, const QString &typed) override;
    QWidget *codeBox() const override;
    void saveNew() override;
    void saveEdit() override;

private:
    bool nameFits();

    QLineEdit *txtdeptcode; // the company code
    QLineEdit *txtdeptname; // the company name
};
