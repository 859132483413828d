#include "DepartmentMaster.h"

#include "Database.h"
#include "Operator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString EnterCode = QStringLiteral("Please Enter Department Code");
const QString EnterName = QStringLiteral(" Please Enter Department Name");
const QString CodeExists = QStringLiteral("Depatrment Code Already Exist");
const QString Saved = QStringLiteral("Department Details Saved SuccessFully");
const QString PickForEdit = QStringLiteral("Please Select Dept. From Grid");
const QString PickForDelete = QStringLiteral("Please Select Data From Grid For Deletion....");
const QString InUse = QStringLiteral("There Are Some Related Data So U Could Not Delete....");
const QString AskDelete = QStringLiteral(" Are You Sure To Delete DEPARTMENT :- ");

MasterWindow::Setup departmentSetup()
{
    MasterWindow::Setup s;
    s.title = QStringLiteral("Department");
    s.gridName = QStringLiteral("DataGrdUser");
    s.gridAccessibleName = QStringLiteral("Departments");
    s.firstOptionName = QStringLiteral("OptDeptCode");
    s.firstOptionCaption = QStringLiteral("Dept Code");
    s.firstOptionLabel = QStringLiteral("Deaprtment Code");
    s.secondOptionName = QStringLiteral("optdeptname");
    s.secondOptionCaption = QStringLiteral("Dept Name");
    s.secondOptionLabel = QStringLiteral("Deaprtment Name");
    s.searchLabelCaption = QStringLiteral("Department Code");
    s.searchLabelOnEditSearch = QStringLiteral("Deaprtment Code");
    s.gridCaptions = {QStringLiteral("Dept. Code"), QStringLiteral("Dept. Name"), QStringLiteral("Email Id"),
                      QStringLiteral("Send Mail")};
    s.gridWidthsTwips = {700, 2000, 2000, 2000};
    return s;
}
} // namespace

DepartmentMaster::DepartmentMaster(QWidget *parent) : MasterWindow(departmentSetup(), parent)
{
    setObjectName(QStringLiteral("Frmdept"));
    txtdeptcode = makeBox(this, "txtdeptcode", 3);
    txtdeptname = makeBox(this, "txtdeptname", 30);
    txtdeptmail = makeBox(this, "txtdeptmail", 30);
    cbodeptmail = new QComboBox(this);
    cbodeptmail->setObjectName(QStringLiteral("cbodeptmail"));
    cbodeptmail->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    addField(QStringLiteral("Department Code"), txtdeptcode);
    addField(QStringLiteral("Department Name"), txtdeptname);
    addField(QStringLiteral("Department E-Mail Id"), txtdeptmail);
    lblMailId = addField(QStringLiteral("Mail ID"), cbodeptmail);
    // The flag is kept, never chosen here: a new department mails nothing.
    cbodeptmail->hide();
    lblMailId->hide();
    finishSetup();
}

QWidget *DepartmentMaster::codeBox() const
{
    return txtdeptcode;
}

void DepartmentMaster::Text_Clear()
{
    txtsearch->clear();
    txtdeptcode->clear();
    txtdeptname->clear();
    txtdeptmail->clear();
    cbodeptmail->setCurrentIndex(1);
}

QString DepartmentMaster::listStatement(bool firstOption) const
{
    return firstOption ? QStringLiteral(" select * from tbldepartment where Departmentcode like ?")
                       : QStringLiteral(" select * from tbldepartment where departmentname like ?");
}

void DepartmentMaster::FILL_TEXT()
{
    ResultSet row = conn().query(QStringLiteral("select * from tbldepartment where departmentcode=?"),
                                 {gridRows().text(QStringLiteral("departmentcode")).trimmed()});
    if (row.eof())
        return;
    txtdeptcode->setText(row.text(QStringLiteral("departmentcode")));
    txtdeptname->setText(row.text(QStringLiteral("DepartmentName")));
    txtdeptmail->setText(row.text(QStringLiteral("email_id")));
    cbodeptmail->setCurrentIndex(row.text(QStringLiteral("Sendmail")) == QLatin1String("Y") ? 0 : 1);
}

QString DepartmentMaster::sendMailFlag() const
{
    return cbodeptmail->currentText() == QLatin1String("Yes") ? QStringLiteral("Y") : QStringLiteral("N");
}

void DepartmentMaster::saveNew()
{
    if (refuseEmpty(txtdeptcode, EnterCode))
        return;
    if (refuseEmpty(txtdeptname, EnterName))
        return;
    try {
        if (conn()
                .query(QStringLiteral("select * from tbldepartment where departmentcode=?"), {txtdeptcode->text()})
                .recordCount()
            > 0) {
            info(CodeExists);
            return;
        }
        conn().execute(
            QStringLiteral(
                "Insert into Tbldepartment(departmentcode,departmentname,Email_id,sendmail) values(?,?,?,?)"),
            {txtdeptcode->text().trimmed(), txtdeptname->text().trimmed(), txtdeptmail->text().trimmed(),
             sendMailFlag()});
    } catch (const DbError &e) {
        reportFailure(e);
        return;
    }
    info(Saved);
    cancel();
}

void DepartmentMaster::saveEdit()
{
    if (txtdeptcode->text().isEmpty()) {
        info(PickForEdit);
        return;
    }
    if (refuseEmpty(txtdeptname, EnterName))
        return;
    try {
        conn().execute(
            QStringLiteral(
                "update tbldepartment set  departmentname =?, email_id=?,sendmail=?  where departmentcode=?"),
            {txtdeptname->text().trimmed(), txtdeptmail->text().trimmed(), sendMailFlag(),
             txtdeptcode->text().trimmed()});
    } catch (const DbError &e) {
        reportFailure(e);
        return;
    }
    cancel();
}

void DepartmentMaster::saveDelete()
{
    if (txtdeptcode->text().isEmpty()) {
        op().inform(this, PickForDelete, Operator::Icon::None);
        return;
    }
    try {
        if (conn()
                .query(QStringLiteral(" select Departmentcode from tblemployee where departmentcode= ?"),
                       {txtdeptcode->text()})
                .recordCount()
            > 0) {
            critical(InUse);
            return;
        }
        if (op().askYesNo(this, AskDelete + txtdeptname->text(), Operator::Icon::None))
            conn().execute(QStringLiteral("delete from tbldepartment where departmentcode=?"),
                           {txtdeptcode->text().trimmed()});
    } catch (const DbError &e) {
        reportFailure(e);
        return;
    }
    cancel();
}
