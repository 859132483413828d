/*
 * Implements the employee master on top of MasterWindow. It builds the fields, loads a picked grid
 * row into them, and saves, changes or deletes through EmployeeQueries. The department is typed by
 * name. While LookupArmed is set, each change to txtDept queries the departments that start with
 * the text, keeps the result in DeptLookup and lists their names in DataDept, just under the box.
 * A name taken from that list, or written by FILL_TEXT, goes in with LookupArmed cleared so that
 * writing it does not start another look-up. On save the name is turned back into a department
 * code, and an unknown name stops the save after a message.
 */
#include "EmployeeMaster.h"

#include "EmployeeQueries.h"
#include "Operator.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>

namespace {
// These messages are shown by the field checks, saves and delete below.
const QString EnterCode = QStringLiteral("Please Enter The Employee Code ...");
const QString EnterName = QStringLiteral("Please Enter The Employee Name ...");
const QString EnterDept = QStringLiteral("Please Enter The Department Name ...");
const QString Exists = QStringLiteral(" Employee Code or Name already Exist ");
const QString NoSuchDept = QStringLiteral("Department Name You Have Enterd is Not Exist In Department Master ");
const QString Saved = QStringLiteral("Employee Details Saved SuccessFully");
const QString InUse = QStringLiteral("There Are Some Related Data So U Could Not Delete....");
const QString AskDelete = QStringLiteral(" Are You Sure To Delete USER .:- ");

// These are cbofloor's entries. FILL_TEXT finds a stored floor by exact text here, so a stored
// value spelled any other way shows as no floor.
const QStringList Floors = {
    QStringLiteral("First Floor"),   QStringLiteral("Second Floor"), QStringLiteral("Third Floor"),
    QStringLiteral("Fourth Floor"),  QStringLiteral("Fifth Floor"),  QStringLiteral("Sixth Floor"),
    QStringLiteral("Seventh Floor"), QStringLiteral("Eight Floor"),  QStringLiteral("Ninth Floor"),
    QStringLiteral("Tenth Floor"),
};

// This setup is passed to the base constructor. cancelAlwaysEnabled keeps Cancel usable while the
// window is idle, and cancelChoosesFirstOption false means cancel leaves the radio choice as it
// was.
MasterWindow::Setup employeeSetup()
{
    MasterWindow::Setup s;
    s.title = QStringLiteral("Employee Entry");
    s.gridName = QStringLiteral("datagrduser");
    s.gridAccessibleName = QStringLiteral("Employees");
    s.firstOptionName = QStringLiteral("OptName");
    s.firstOptionCaption = QStringLiteral("Name Wise");
    s.firstOptionLabel = QStringLiteral("Employee Name");
    s.secondOptionName = QStringLiteral("Optpaycode");
    s.secondOptionCaption = QStringLiteral("Paycode");
    s.secondOptionLabel = QStringLiteral("Employee Paycode");
    s.searchLabelCaption = QStringLiteral("Employee Name");
    s.searchLabelOnEditSearch = QStringLiteral("Employee Name");
    s.deleteCaption = QStringLiteral("&Delete");
    s.cancelAlwaysEnabled = true;
    s.cancelChoosesFirstOption = false;
    return s;
}
} // namespace

EmployeeMaster::EmployeeMaster(QWidget *parent) : MasterWindow(employeeSetup(), parent)
{
    setObjectName(QStringLiteral("frmEmpMaster"));
    cboActive = new QComboBox(this);
    cboActive->setObjectName(QStringLiteral("cboActive"));
    // Index 0 is "True". resetChoices, FILL_TEXT and typedEmployee all rely on this order.
    cboActive->addItems({QStringLiteral("True"), QStringLiteral("False")});
    TxtPaycode = makeBox(this, "TxtPaycode", 10);
    txtEname = makeBox(this, "txtEname", 25);
    txtDesignation = makeBox(this, "txtDesignation", 25);
    txtDept = makeBox(this, "txtDept", 30);
    cbofloor = new QComboBox(this);
    cbofloor->setObjectName(QStringLiteral("cbofloor"));
    cbofloor->addItems(Floors);
    txtPhoneNo = makeBox(this, "txtPhoneNo", 15);
    txtextention = makeBox(this, "txtextention", 5);
    txtemailid = makeBox(this, "txtemailid", 50);

    // addField registers each field in turn, so this order is also the tab order and the set that
    // Text_Enabled and Text_Disabled switch.
    addField(QStringLiteral("Active"), cboActive);
    addField(QStringLiteral("Paycode"), TxtPaycode);
    addField(QStringLiteral("Employee Name"), txtEname);
    addField(QStringLiteral("Designation"), txtDesignation);
    addField(QStringLiteral("Department"), txtDept);
    addField(QStringLiteral("Sitting Floor"), cbofloor);
    addField(QStringLiteral("Phone No"), txtPhoneNo);
    addField(QStringLiteral("Extention No"), txtextention);
    addField(QStringLiteral("Email ID"), txtemailid);

    // The suggestions drop down over the fields below the department box.
    DataDept = new QListWidget(this);
    DataDept->setObjectName(QStringLiteral("DataDept"));
    DataDept->setAccessibleName(QStringLiteral("Department suggestions"));
    DataDept->setSpacing(2);
    DataDept->hide();
    // A single click copies the name but keeps the list open. A double click copies it and closes
    // the list.
    connect(DataDept, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { takeSuggestion(DataDept->row(item), false); });
    connect(DataDept, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { takeSuggestion(DataDept->row(item), true); });
    // LookupArmed starts false and is set when the box takes focus. Text written into the box
    // before that runs no query.
    connect(txtDept, &QLineEdit::textChanged, this, [this] {
        if (LookupArmed)
            lookUpDepartments();
    });
    // These filters send focus and key events of the box, the list and the floor combo to
    // eventFilter below.
    txtDept->installEventFilter(this);
    DataDept->installEventFilter(this);
    cbofloor->installEventFilter(this);

    // finishSetup chains the base tab order and calls cancel, so the window opens idle with its
    // fields cleared and disabled. The setTabOrder calls after it then place DataDept between
    // txtDept and cbofloor in that chain.
    finishSetup();
    // Tab goes from the department box on to the floor, and from the suggestions too; the list
    // itself is reached with the Down arrow.
    DataDept->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(txtDept, DataDept);
    setTabOrder(DataDept, cbofloor);
}

QWidget *EmployeeMaster::codeBox() const
{
    // Paycode is the key. In Edit, actOnPickedRow disables this box after the row is loaded.
    return TxtPaycode;
}

QWidget *EmployeeMaster::focusAfterNew() const
{
    return cboActive;
}

ResultSet EmployeeMaster::listRows(bool firstOption, const QString &typed)
{
    // The first option is "Name Wise", so it is passed as byName.
    return EmployeeQueries(conn()).list(firstOption, typed);
}

void EmployeeMaster::resetChoices()
{
    // Index 0 means Active "True" and "First Floor".
    cboActive->setCurrentIndex(0);
    cbofloor->setCurrentIndex(0);
}

void EmployeeMaster::Text_Disabled()
{
    resetChoices();
    MasterWindow::Text_Disabled();
}

void EmployeeMaster::Text_Enabled()
{
    resetChoices();
    MasterWindow::Text_Enabled();
}

// Clearing does not hide DataDept. cancel hides it after the base cancel has run.
void EmployeeMaster::Text_Clear()
{
    resetChoices();
    for (QLineEdit *box : {TxtPaycode, txtEname, txtDesignation, txtDept, txtPhoneNo, txtextention, txtemailid})
        box->clear();
}

void EmployeeMaster::cancel()
{
    MasterWindow::cancel();
    DataDept->hide();
}

void EmployeeMaster::FILL_TEXT()
{
    // The scope guard sets LookupArmed again on every way out, including the early return and a
    // thrown DbError. The department name written below therefore runs no look-up.
    LookupArmed = false;
    const auto rearm = qScopeGuard([this] { LookupArmed = true; });
    EmployeeQueries employees(conn());
    // gridRows() is already positioned on the picked record by gridClicked or by Enter on the
    // grid.
    ResultSet row = employees.find(gridRows().text(QStringLiteral("paycode")));
    // If the paycode is no longer in the table, the fields keep whatever they held.
    if (row.eof())
        return;
    // "Y" selects "True" (index 0). Any other value, including an empty one, selects "False".
    cboActive->setCurrentIndex(row.text(QStringLiteral("Active")) == QLatin1String("Y") ? 0 : 1);
    TxtPaycode->setText(row.text(QStringLiteral("Paycode")));
    txtEname->setText(row.text(QStringLiteral("empname")));
    txtDesignation->setText(row.text(QStringLiteral("Designation")));
    // A department that has gone leaves the box empty, so Save asks for one.
    txtDept->setText(employees.departmentName(row.text(QStringLiteral("Departmentcode"))).value_or(QString()));
    // A floor outside the list shows as no floor rather than a wrong one.
    cbofloor->setCurrentIndex(Floors.indexOf(row.text(QStringLiteral("Floor"))));
    txtPhoneNo->setText(row.text(QStringLiteral("Telephone")));
    txtextention->setText(row.text(QStringLiteral("Extno")));
    txtemailid->setText(row.text(QStringLiteral("E_Mail")));
}

void EmployeeMaster::lookUpDepartments()
{
    try {
        // The text is trimmed before the query. An empty box is still passed on to the query.
        ResultSet found = EmployeeQueries(conn()).departmentsStartingWith(txtDept->text().trimmed());
        DataDept->clear();
        // With no match, DeptLookup is reset, so a later Enter has no record to copy a stale name
        // from.
        if (found.recordCount() == 0) {
            DeptLookup = ResultSet();
            DataDept->hide();
            return;
        }
        DeptLookup = found;
        for (int i = 0; i < found.recordCount(); ++i) {
            // Record positions start at 1, so list row i shows record i+1. takeSuggestion relies
            // on this same mapping.
            found.setAbsolutePosition(i + 1);
            DataDept->addItem(found.text(QStringLiteral("DepartmentName")));
        }
        showSuggestions();
    } catch (const DbError &e) {
        op().showError(this, e);
    }
}

void EmployeeMaster::showSuggestions()
{
    // The box's bottom-left corner in window coordinates is where the list's top-left goes.
    const QPoint below = txtDept->mapTo(this, QPoint(0, txtDept->height()));
    // The list is at most six rows tall. For example, with ten matches, a row hint of 16, spacing
    // 2 and a frame of 1, the height is 6 × (16 + 4) + 2 = 122, and the list scrolls for the rest.
    const int rows = std::min(DataDept->count(), 6);
    DataDept->setGeometry(below.x(), below.y(), txtDept->width(),
                          rows * (DataDept->sizeHintForRow(0) + 2 * DataDept->spacing()) + 2 * DataDept->frameWidth());
    // raise draws the list over the fields below the department box.
    DataDept->raise();
    DataDept->show();
}

void EmployeeMaster::takeSuggestion(int row, bool close)
{
    // currentRow() gives -1 when nothing is current. Rows outside DeptLookup are ignored.
    if (row < 0 || row >= DeptLookup.recordCount())
        return;
    LookupArmed = false;
    DeptLookup.setAbsolutePosition(row + 1);
    txtDept->setText(DeptLookup.text(QStringLiteral("departmentname")));
    LookupArmed = true;
    if (close)
        DataDept->hide();
}

bool EmployeeMaster::eventFilter(QObject *watched, QEvent *event)
{
    // Focus coming into the department box turns the look-up on.
    if (watched == txtDept && event->type() == QEvent::FocusIn) {
        LookupArmed = true;
    } else if (watched == cbofloor && event->type() == QEvent::FocusIn) {
        // Moving on to the floor combo closes the suggestions.
        DataDept->hide();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the box copies the name at DeptLookup's current position, if that position is
        // on a record, then closes the list. Enter is consumed here so it never reaches the
        // dialog's buttons.
        if (watched == txtDept && enter) {
            if (!DeptLookup.eof() && !DeptLookup.bof())
                txtDept->setText(DeptLookup.text(QStringLiteral("departmentname")));
            DataDept->hide();
            return true;
        }
        // Down moves into the list only while it is showing, and selects the first row if none is
        // current. The key is consumed even when the list is hidden.
        if (watched == txtDept && key == Qt::Key_Down) {
            if (DataDept->isVisible()) {
                DataDept->setFocus();
                if (!DataDept->currentItem() && DataDept->count() > 0)
                    DataDept->setCurrentRow(0);
            }
            return true;
        }
        // Enter inside the list takes its current row and closes it.
        if (watched == DataDept && enter) {
            takeSuggestion(DataDept->currentRow(), true);
            return true;
        }
    }
    // Every other event goes on to the base filter, which handles the grid and the radio options.
    return MasterWindow::eventFilter(watched, event);
}

bool EmployeeMaster::checkRequiredFields()
{
    // The checks stop at the first empty box, which refuseEmpty reports and focuses. They test for
    // empty text without trimming, so a box holding only spaces passes.
    return !refuseEmpty(TxtPaycode, EnterCode, Operator::Icon::Critical)
           && !refuseEmpty(txtEname, EnterName, Operator::Icon::Critical)
           && !refuseEmpty(txtDept, EnterDept, Operator::Icon::Critical);
}

std::optional<QString> EmployeeMaster::findDepartment(const QString &name)
{
    // departmentCode matches the name exactly. The message appears only when there is no such
    // department.
    std::optional<QString> code = EmployeeQueries(conn()).departmentCode(name);
    if (!code)
        info(NoSuchDept);
    return code;
}

Employee EmployeeMaster::typedEmployee(const QString &departmentCode) const
{
    // The values follow Employee's member order: active, paycode, name, department code,
    // designation, floor, telephone, extension, e-mail. "True" is stored as "Y", anything else as
    // "N".
    return {cboActive->currentText() == QLatin1String("True") ? QStringLiteral("Y") : QStringLiteral("N"),
            TxtPaycode->text().trimmed(),
            txtEname->text().trimmed(),
            departmentCode,
            txtDesignation->text().trimmed(),
            cbofloor->currentText().trimmed(),
            txtPhoneNo->text().trimmed(),
            txtextention->text().trimmed(),
            txtemailid->text().trimmed()};
}

void EmployeeMaster::saveNew()
{
    if (!checkRequiredFields())
        return;
    try {
        EmployeeQueries employees(conn());
        // The test compares what the insert will store.
        ResultSet same = employees.withPaycodeOrName(TxtPaycode->text().trimmed(), txtEname->text().trimmed());
        // Only the first matching row is named in the message, with its paycode and name.
        if (!same.eof()) {
            info(Exists + same.text(QStringLiteral("paycode")).trimmed() + QStringLiteral(" or ")
                 + same.text(QStringLiteral("empname")) + QStringLiteral("  "));
            return;
        }
        const std::optional<QString> deptCode = findDepartment(txtDept->text());
        if (!deptCode)
            return;
        // The department code is known to exist at this point, because findDepartment has just
        // returned it.
        employees.insert(typedEmployee(*deptCode));
    } catch (const DbError &e) {
        // On a database error the window stays in New with the typed values, so the operator can
        // retry.
        op().showError(this, e);
        return;
    }
    info(Saved);
    // cancel returns the window to idle, which clears the fields and lists the grid again.
    cancel();
}

void EmployeeMaster::saveEdit()
{
    if (!checkRequiredFields())
        return;
    try {
        const std::optional<QString> deptCode = findDepartment(txtDept->text().trimmed());
        if (!deptCode)
            return;
        // The key is the paycode in TxtPaycode, which is disabled in Edit so it still names the
        // loaded record.
        EmployeeQueries(conn()).update(typedEmployee(*deptCode));
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}

void EmployeeMaster::saveDelete()
{
    try {
        EmployeeQueries employees(conn());
        // The delete is refused while any visitor record refers to this paycode.
        if (employees.hasVisits(TxtPaycode->text())) {
            critical(InUse);
            return;
        }
        // If the operator answers no, nothing is deleted, but cancel below still returns the
        // window to idle.
        if (op().askYesNo(this, AskDelete + txtEname->text(), Operator::Icon::None))
            employees.remove(TxtPaycode->text().trimmed());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}
