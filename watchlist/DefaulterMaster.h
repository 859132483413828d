#pragma once

#include "DefaulterMasterQueries.h"
#include "MasterWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The watch list: a past visit's visitor is marked a defaulter with a remark, the mark and the
// remark are changed, or the visit is taken off the list. The list is searched by department,
// visitor name, visitor ID or the name of the employee met.
class DefaulterMaster : public MasterWindow
{
    Q_OBJECT

public:
    explicit DefaulterMaster(QWidget *parent = nullptr);

protected:
    void Text_Disabled() override;
    void Text_Enabled() override;
    void Text_Clear() override;
    void FILL_TEXT() override;
    ResultSet listRows(bool firstOption, const QString &typed) override;
    void listFailed(const DbError &error) override;
    QWidget *codeBox() const override;
    void cancel() override;
    void startNew() override;
    void startEditOrDelete(WindowMode mode) override;
    void saveNew() override;
    void saveEdit() override;
    void saveDelete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> textBoxes() const;
    void optionChosen(QRadioButton *option);
    DefaulterSearch chosenSearch() const;
    void lookUpVisitor();
    void showVisit(const ResultSet &visit, const QString &employeeColumn);
    void showPhotoOf(const QString &vid);
    void clearPhoto();
    QString flag() const;
    // Refuses remarks longer than the table keeps, with a message and the focus in the box.
    bool remarksFit();

    QRadioButton *optvid;
    QRadioButton *optename;
    QLineEdit *Txtvid;
    QCheckBox *ChkDefaulter;
    QLineEdit *TxtRemarks;
    QLineEdit *txtename;
    QLineEdit *txtDept;
    QLineEdit *TxtVname;
    QLineEdit *TxtVaddress;
    QLineEdit *TxtVPhone;
    QLineEdit *TxtVisitDate;
    QLineEdit *txtvremarks;
    QLabel *img1;
};
