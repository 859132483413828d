/*
 * The department window, built on MasterWindow like the company window, with an e-mail address, a
 * hidden send-mail flag and deletion. The boxes are filled from the grid's row through
 * DepartmentQueries. typedDepartment gathers them into one Department for insert and update.
 * saveDelete refuses a department that still has employees and asks before removing it. Each
 * action shows a DbError and returns, leaving the boxes as they were.
 */
#include "DepartmentMaster.h"

#include "DepartmentQueries.h"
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
    // The order matters: Text_Clear and FILL_TEXT take index 0 as "Yes" and 1 as "No".
    cbodeptmail->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    addField(QStringLiteral("Department Code"), txtdeptcode);
    addField(QStringLiteral("Department Name"), txtdeptname);
    addField(QStringLiteral("Department E-Mail Id"), txtdeptmail);
    lblMailId = addField(QStringLiteral("Mail ID"), cbodeptmail);
    // The flag is kept, never chosen here: a new department mails nothing.
    cbodeptmail->hide();
    // The label goes with the list, so the form shows no empty row.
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
    // Index 1 is "No", so a department typed after a clear is stored with "N".
    cbodeptmail->setCurrentIndex(1);
}

ResultSet DepartmentMaster::listRows(bool firstOption, const QString &typed)
{
    return DepartmentQueries(conn()).list(firstOption, typed);
}

void DepartmentMaster::FILL_TEXT()
{
    // The department is read again by the grid row's code, so the boxes show the table's current
    // values; with no match they stay unchanged.
    ResultSet row = DepartmentQueries(conn()).find(gridRows().text(QStringLiteral("departmentcode")).trimmed());
    if (row.eof())
        return;
    txtdeptcode->setText(row.text(QStringLiteral("departmentcode")));
    txtdeptname->setText(row.text(QStringLiteral("DepartmentName")));
    txtdeptmail->setText(row.text(QStringLiteral("email_id")));
    // Only a stored "Y" shows as Yes; any other value, empty included, shows No and is saved back
    // as "N" by the next edit.
    cbodeptmail->setCurrentIndex(row.text(QStringLiteral("Sendmail")) == QLatin1String("Y") ? 0 : 1);
}

Department DepartmentMaster::typedDepartment() const
{
    // Every text is trimmed, and the hidden list's text becomes the stored flag, so an edit keeps
    // the flag that FILL_TEXT loaded.
    return {txtdeptcode->text().trimmed(), txtdeptname->text().trimmed(), txtdeptmail->text().trimmed(),
            cbodeptmail->currentText() == QLatin1String("Yes") ? QStringLiteral("Y") : QStringLiteral("N")};
}

void DepartmentMaster::saveNew()
{
    if (refuseEmpty(txtdeptcode, EnterCode))
        return;
    if (refuseEmpty(txtdeptname, EnterName))
        return;
    try {
        DepartmentQueries departments(conn());
        // The test compares what the insert will store.
        if (departments.exists(txtdeptcode->text().trimmed())) {
            info(CodeExists);
            return;
        }
        departments.insert(typedDepartment());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    info(Saved);
    cancel();
}

void DepartmentMaster::saveEdit()
{
    // An empty code box means no department was taken from the grid.
    if (txtdeptcode->text().isEmpty()) {
        info(PickForEdit);
        return;
    }
    if (refuseEmpty(txtdeptname, EnterName))
        return;
    try {
        DepartmentQueries(conn()).update(typedDepartment());
    } catch (const DbError &e) {
        op().showError(this, e);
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
        DepartmentQueries departments(conn());
        // Employees are checked before the question, so the operator is never asked about a
        // department that cannot be removed.
        if (departments.hasEmployees(txtdeptcode->text())) {
            critical(InUse);
            return;
        }
        // When the operator answers No, nothing is removed, but the window is still cleared by
        // cancel() below.
        if (op().askYesNo(this, AskDelete + txtdeptname->text(), Operator::Icon::None))
            departments.remove(txtdeptcode->text().trimmed());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}
