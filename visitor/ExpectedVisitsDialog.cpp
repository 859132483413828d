/*
 * Keeps the list of expected visitors for one day: the table shows ExpectedQueries::onDate for the
 * picked day, and the form below enters or edits one visit. The window is Idle, New or Edit;
 * setFieldsEnabled swaps which half is usable, and setIdle returns to browsing. save() checks the
 * form, takes the department's spelling from the master, refuses the same visitor twice on a day,
 * then adds or updates and redraws. Changes from other desks arrive through VisitEvents, a CSV
 * import stores many visits in one transaction, and invitations are printed or saved as PDF for
 * the selected visit.
 */
#include "ExpectedVisitsDialog.h"

#include "AppState.h"
#include "Database.h"
#include "ExpectedCsv.h"
#include "Invitation.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "VisitEvents.h"
#include "VisitFields.h"
#include "VisitQueries.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>

namespace {
const QString kCaption = QStringLiteral("Expected Visitors");
const QString kSelectFirst = QStringLiteral("Select the expected visitor first.");
const QString kArrived = QStringLiteral("%1 has arrived (visit %2): the expected visit is kept as it was.");
const QString kGone = QStringLiteral("The expected visit of %1 is no longer in the list: another desk deleted it.");
const QString kAskDelete = QStringLiteral("Delete the expected visit of %1 on %2?");
const QString kEnterName = QStringLiteral("Enter the visitor's name.");
const QString kEnterEmployee = QStringLiteral("Enter the employee the visitor meets.");
const QString kEnterDepartment = QStringLiteral("Enter the employee's department.");
const QString kNoDepartment = QStringLiteral("The department %1 is not in the department master.");
const QString kAlreadyExpected = QStringLiteral("%1 is already expected on %2.");
const QString kTimeFormat = QStringLiteral("Enter the expected time as hours:minutes, or leave it empty.");
const QString kNotRead = QStringLiteral("The file %1 could not be read: %2");
const QString kRefused = QStringLiteral("Nothing was imported from %1.\n%2");
const QString kNoRows = QStringLiteral("Nothing was imported from %1: it holds no visitors.");
const QString kNoGoodRow = QStringLiteral("Nothing was imported from %1: no row can be used.\n%2");
const QString kAskGoodRows = QStringLiteral("%1 of %2 rows can be imported; these cannot:\n%3\nImport the %1 rows?");
const QString kImported = QStringLiteral("%1 imported from %2.");
const QString kImportLost =
    QStringLiteral("The connection was lost while the rows were being stored, so whether they were is not known. "
                   "Look at the list before importing again: visitors already in it are left out.\n(%1)");
const QString kBadLine = QStringLiteral("Line %1: %2");
const QString kMoreBad = QStringLiteral("\u2026 and %1 more.");
const QString kTemplateSaved = QStringLiteral("The template was saved to %1.");
const QString kNotSaved = QStringLiteral("%1 could not be saved: %2");
const QString kInvitationSaved = QStringLiteral("The invitation was saved to %1.");
const QString kCount = QStringLiteral("%1 expected, %2 arrived.");
const QString kCsvFilter = QStringLiteral("CSV files (*.csv *.txt);;All files (*)");
// A message lists at most this many bad rows; badRowsText sums up the rest in one line.
constexpr int kBadRowsShown = 20;

// Singular only for exactly one: 1 gives "1 expected visitor", 3 gives "3 expected visitors".
QString visitorsText(int n)
{
    return n == 1 ? QStringLiteral("1 expected visitor") : QStringLiteral("%1 expected visitors").arg(n);
}

// With 25 bad rows, lines for the first 20 are followed by "… and 5 more."; 20 or fewer are all
// listed.
QString badRowsText(const QList<ExpectedCsv::BadRow> &bad)
{
    QStringList lines;
    for (qsizetype i = 0; i < bad.size() && i < kBadRowsShown; ++i)
        lines << kBadLine.arg(bad.at(i).line).arg(bad.at(i).reason);
    if (bad.size() > kBadRowsShown)
        lines << kMoreBad.arg(bad.size() - kBadRowsShown);
    return lines.join(QLatin1Char('\n'));
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

// buildWindow must run first, as setIdle and refresh use its widgets; the window then opens idle
// with the list of the picker's day.
ExpectedVisitsDialog::ExpectedVisitsDialog(QWidget *parent) : QDialog(parent)
{
    buildWindow();
    setIdle();
    refresh();
    // Changes from any desk redraw the list only while idle; during New or Edit the rows stay as
    // they were, so save still finds the edited visit in m_rows.
    connect(&VisitEvents::instance(), &VisitEvents::visitsChanged, this, [this] {
        if (Mode == WindowMode::Idle)
            refresh();
    });
}

void ExpectedVisitsDialog::buildWindow()
{
    setObjectName(QStringLiteral("frmExpectedVisitors"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);

    dtpExpected = makeDatePicker(this, "dtpExpected");
    auto *dayLabel = new QLabel(QStringLiteral("&Day"), this);
    dayLabel->setBuddy(dtpExpected);
    lblExpStatus = new QLabel(this);
    lblExpStatus->setObjectName(QStringLiteral("lblExpStatus"));
    lblExpStatus->setTextFormat(Qt::PlainText);

    // The labels are in the order refresh fills each row.
    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Name"), QStringLiteral("Company"),
                                        QStringLiteral("Mobile No."), QStringLiteral("Employee"),
                                        QStringLiteral("Department"), QStringLiteral("Purpose"), QStringLiteral("Note"),
                                        QStringLiteral("Code"), QStringLiteral("Arrived")});
    grdExpected = new QTableView(this);
    grdExpected->setObjectName(QStringLiteral("grdExpected"));
    grdExpected->setAccessibleName(QStringLiteral("Expected visitors"));
    grdExpected->setModel(m_model);
    grdExpected->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExpected->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdExpected->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExpected->setTabKeyNavigation(false);
    grdExpected->setAlternatingRowColors(true);
    grdExpected->verticalHeader()->hide();
    grdExpected->horizontalHeader()->setStretchLastSection(true);
    grdExpected->setMinimumSize(900, 260);

    fraExpected = new QGroupBox(QStringLiteral("Expected Visitor"), this);
    txtExpName = makeBox(fraExpected, "txtExpName", ExpectedVisit::NameLength);
    txtExpCompany = makeBox(fraExpected, "txtExpCompany", ExpectedVisit::CompanyLength);
    txtExpMobile = makeBox(fraExpected, "txtExpMobile", ExpectedVisit::MobileLength);
    txtExpEmployee = makeBox(fraExpected, "txtExpEmployee", ExpectedVisit::EmployeeLength);
    txtExpDepartment = makeBox(fraExpected, "txtExpDepartment", ExpectedVisit::DepartmentLength);
    cboExpPurpose = VisitFields::makeList(fraExpected, "cboExpPurpose", VisitFields::purposes());
    dtpExpVisitDate = makeDatePicker(fraExpected, "dtpExpVisitDate");
    txtExpTime = VisitFields::makeTimeBox(fraExpected, "txtExpTime");
    txtExpNote = makeBox(fraExpected, "txtExpNote", ExpectedVisit::NoteLength);
    auto *form = new QGridLayout(fraExpected);
    form->setHorizontalSpacing(10);
    // Column 2 is kept at least 18 pixels wide, separating the pairs placed at column 0 from those
    // at column 3.
    form->setColumnMinimumWidth(2, 18);
    addGridRow(form, 0, 0, "lblExpName", QStringLiteral("Visitor &Name"), txtExpName);
    addGridRow(form, 0, 3, "lblExpCompany", QStringLiteral("Compan&y"), txtExpCompany);
    addGridRow(form, 1, 0, "lblExpMobile", QStringLiteral("&Mobile No."), txtExpMobile);
    addGridRow(form, 1, 3, "lblExpEmployee", QStringLiteral("Em&ployee to Meet"), txtExpEmployee);
    addGridRow(form, 2, 0, "lblExpDepartment", QStringLiteral("Depa&rtment"), txtExpDepartment);
    addGridRow(form, 2, 3, "lblExpPurpose", QStringLiteral("P&urpose"), cboExpPurpose);
    addGridRow(form, 3, 0, "lblExpVisitDate", QStringLiteral("Da&te"), dtpExpVisitDate);
    addGridRow(form, 3, 3, "lblExpTime", QStringLiteral("Expected T&ime"), txtExpTime);
    addGridRow(form, 4, 0, "lblExpNote", QStringLiteral("N&ote"), txtExpNote, 4);
    for (QLineEdit *box : {txtExpName, txtExpCompany, txtExpEmployee, txtExpDepartment})
        box->setMinimumWidth(220);

    // The employee master's people, offered as the entry window offers them.
    lstExpEmployee = new QListWidget(this);
    lstExpEmployee->setObjectName(QStringLiteral("lstExpEmployee"));
    lstExpEmployee->setAccessibleName(QStringLiteral("Employees"));
    // Click focus only: Tab never lands on the suggestion list, which only lookUpEmployees shows.
    lstExpEmployee->setFocusPolicy(Qt::ClickFocus);
    lstExpEmployee->hide();

    CmdNew = makeButton(this, "CmdNew", QStringLiteral("&New"));
    CmdEdit = makeButton(this, "CmdEdit", QStringLiteral("&Edit"));
    CmdDelete = makeButton(this, "CmdDelete", QStringLiteral("&Delete"));
    CmdSave = makeButton(this, "CmdSave", QStringLiteral("&Save"));
    CmdCancel = makeButton(this, "CmdCancel", QStringLiteral("&Cancel"));
    CmdImport = makeButton(this, "CmdImport", QStringLiteral("&Import CSV\u2026"));
    CmdTemplate = makeButton(this, "CmdTemplate", QStringLiteral("Save Temp&late\u2026"));
    CmdInvitation = makeButton(this, "CmdInvitation", QStringLiteral("Print In&vitation"));
    CmdInvitationPdf = makeButton(this, "CmdInvitationPdf", QStringLiteral("Invitation as P&DF\u2026"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("Clo&se"));

    auto *top = new QHBoxLayout;
    top->addWidget(dayLabel);
    top->addWidget(dtpExpected);
    top->addSpacing(16);
    top->addWidget(lblExpStatus, 1);
    auto *fileButtons = new QHBoxLayout;
    for (QPushButton *b : {CmdImport, CmdTemplate, CmdInvitation, CmdInvitationPdf})
        fileButtons->addWidget(b);
    fileButtons->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {CmdNew, CmdEdit, CmdDelete, CmdSave, CmdCancel, CmdClose})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(grdExpected, 1);
    root->addLayout(fileButtons);
    root->addWidget(fraExpected);
    root->addLayout(buttons);

    // One chain from the day picker through the table, the file buttons and the form to the bottom
    // buttons; each widget is tabbed to after the one before it.
    const QList<QWidget *> order{
        dtpExpected,   grdExpected,  CmdImport,      CmdTemplate,      CmdInvitation, CmdInvitationPdf, txtExpName,
        txtExpCompany, txtExpMobile, txtExpEmployee, txtExpDepartment, cboExpPurpose, dtpExpVisitDate,  txtExpTime,
        txtExpNote,    CmdNew,       CmdEdit,        CmdDelete,        CmdSave,       CmdCancel,        CmdClose};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Picking another day reloads the list; save and importCsv rely on this when they move the
    // picker.
    connect(dtpExpected, &QDateEdit::dateChanged, this, [this] { refresh(); });
    connect(grdExpected, &QAbstractItemView::doubleClicked, this, &ExpectedVisitsDialog::startEdit);
    connect(CmdNew, &QPushButton::clicked, this, &ExpectedVisitsDialog::startNew);
    connect(CmdEdit, &QPushButton::clicked, this, &ExpectedVisitsDialog::startEdit);
    connect(CmdDelete, &QPushButton::clicked, this, &ExpectedVisitsDialog::deleteSelected);
    connect(CmdSave, &QPushButton::clicked, this, &ExpectedVisitsDialog::save);
    connect(CmdCancel, &QPushButton::clicked, this, &ExpectedVisitsDialog::setIdle);
    connect(CmdImport, &QPushButton::clicked, this, &ExpectedVisitsDialog::importCsv);
    connect(CmdTemplate, &QPushButton::clicked, this, &ExpectedVisitsDialog::saveTemplate);
    connect(CmdInvitation, &QPushButton::clicked, this, &ExpectedVisitsDialog::printInvitation);
    connect(CmdInvitationPdf, &QPushButton::clicked, this, &ExpectedVisitsDialog::saveInvitationPdf);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    // textEdited fires only on typing, not on setText, so filling the box from a chosen suggestion
    // does not search again.
    connect(txtExpEmployee, &QLineEdit::textEdited, this, &ExpectedVisitsDialog::lookUpEmployees);
    // A click and an activation both take the clicked row as the choice.
    connect(lstExpEmployee, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseEmployee(lstExpEmployee->row(item)); });
    connect(lstExpEmployee, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { chooseEmployee(lstExpEmployee->row(item)); });
    // Both are filtered so the Down and Escape keys can move between the box and the list.
    txtExpEmployee->installEventFilter(this);
    lstExpEmployee->installEventFilter(this);
    resize(1100, 680);
}

// enabled means a visit is open: the form, Save and Cancel work, while the day, the table and the
// other buttons lock so the selection cannot change under the edit. Save Template is usable in
// both states.
void ExpectedVisitsDialog::setFieldsEnabled(bool enabled)
{
    fraExpected->setEnabled(enabled);
    CmdSave->setEnabled(enabled);
    CmdCancel->setEnabled(enabled);
    for (QPushButton *b : {CmdNew, CmdEdit, CmdDelete, CmdImport, CmdInvitation, CmdInvitationPdf})
        b->setEnabled(!enabled);
    dtpExpected->setEnabled(!enabled);
    grdExpected->setEnabled(!enabled);
}

void ExpectedVisitsDialog::clearFields()
{
    for (QLineEdit *box : {txtExpName, txtExpCompany, txtExpMobile, txtExpEmployee, txtExpDepartment, txtExpNote})
        box->clear();
    txtExpTime->clear();
    cboExpPurpose->setCurrentIndex(0);
    // A new visit starts on the day the list shows.
    dtpExpVisitDate->setDate(dtpExpected->date());
    lstExpEmployee->hide();
}

// Cancel comes here too: whatever was typed is dropped and m_editedCode is cleared, so no edit is
// left pending.
void ExpectedVisitsDialog::setIdle()
{
    Mode = WindowMode::Idle;
    m_editedCode.clear();
    clearFields();
    setFieldsEnabled(false);
}

void ExpectedVisitsDialog::showInFields(const ExpectedVisit &v)
{
    txtExpName->setText(v.name);
    txtExpCompany->setText(v.company);
    txtExpMobile->setText(v.mobile);
    txtExpEmployee->setText(v.employee);
    txtExpDepartment->setText(v.department);
    VisitFields::selectText(cboExpPurpose, v.purpose);
    dtpExpVisitDate->setDate(v.date);
    txtExpTime->setText(v.time);
    txtExpNote->setText(v.note);
}

// Reloads the day and rebuilds every row, then selects again the visit selected before, found by
// its code because row positions may shift. A failed read shows the error and leaves an empty
// list.
void ExpectedVisitsDialog::refresh()
{
    const QString kept = selectedVisit(false) ? selectedVisit(false)->code : QString();
    try {
        m_rows = ExpectedQueries(*appState().Conn).onDate(dtpExpected->date());
    } catch (const DbError &e) {
        m_rows.clear();
        op().showError(this, e);
    }
    // m_rows and the model stay in step by position: selectedVisit and selectCode rely on table
    // row r being m_rows[r].
    m_model->removeRows(0, m_model->rowCount());
    int arrived = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (const ExpectedVisit &v : std::as_const(m_rows)) {
        QList<QStandardItem *> cells;
        for (const QString &text :
             {v.time, v.name, v.company, v.mobile, v.employee, v.department, v.purpose, v.note, v.code, v.vid})
            cells << new QStandardItem(text);
        // Lateness shows only as a tooltip on the Time cell.
        if (v.late(now))
            cells.at(Time)->setToolTip(QStringLiteral("Late"));
        arrived += v.arrived() ? 1 : 0;
        m_model->appendRow(cells);
    }
    // For example, 12 visits of which 4 have a vid give "12 expected, 4 arrived."
    lblExpStatus->setText(kCount.arg(m_rows.size()).arg(arrived));
    grdExpected->resizeColumnsToContents();
    if (!kept.isEmpty())
        selectCode(kept);
}

// Returns false when the code is not on the day shown, leaving the selection as it was.
bool ExpectedVisitsDialog::selectCode(const QString &code)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).code == code) {
            grdExpected->selectRow(r);
            grdExpected->scrollTo(m_model->index(r, 0));
            return true;
        }
    }
    return false;
}

std::optional<ExpectedVisit> ExpectedVisitsDialog::selectedVisit(bool tellWhenNone)
{
    const QModelIndexList rows = grdExpected->selectionModel()->selectedRows();
    // A row beyond m_rows is treated like no selection, which keeps the index into m_rows in
    // range.
    if (rows.isEmpty() || rows.first().row() >= m_rows.size()) {
        if (tellWhenNone)
            op().inform(this, kSelectFirst);
        return std::nullopt;
    }
    return m_rows.at(rows.first().row());
}

void ExpectedVisitsDialog::startNew()
{
    Mode = WindowMode::New;
    clearFields();
    setFieldsEnabled(true);
    txtExpName->setFocus();
}

void ExpectedVisitsDialog::startEdit()
{
    // A double click on the table reaches here as well; outside Idle the call is ignored.
    if (Mode != WindowMode::Idle)
        return;
    const std::optional<ExpectedVisit> v = selectedVisit();
    if (!v)
        return;
    // An arrived visit is never opened for editing; the message names the visit it became.
    if (v->arrived()) {
        op().inform(this, kArrived.arg(v->name, v->vid));
        return;
    }
    Mode = WindowMode::Edit;
    // Kept apart from the fields: save() uses it for the update and to recognise the row being
    // edited.
    m_editedCode = v->code;
    showInFields(*v);
    setFieldsEnabled(true);
    txtExpName->setFocus();
}

// Returns true only for Done. Otherwise the operator learns why nothing changed, the form closes,
// the list reloads and the caller stops on false.
bool ExpectedVisitsDialog::tellChange(ExpectedQueries::Change change, const ExpectedVisit &v)
{
    switch (change) {
    case ExpectedQueries::Change::Done: return true;
    case ExpectedQueries::Change::Arrived: {
        std::optional<ExpectedVisit> now;
        try {
            // Read only to name the visit the visitor became; if the read fails, the message goes
            // out with an empty visit number.
            now = ExpectedQueries(*appState().Conn).byCode(v.code);
        } catch (const DbError &) {
        }
        op().inform(this, kArrived.arg(v.name, now ? now->vid : QString()));
        break;
    }
    case ExpectedQueries::Change::Gone: op().inform(this, kGone.arg(v.name)); break;
    }
    setIdle();
    refresh();
    return false;
}

void ExpectedVisitsDialog::deleteSelected()
{
    const std::optional<ExpectedVisit> v = selectedVisit();
    if (!v)
        return;
    if (v->arrived()) {
        op().inform(this, kArrived.arg(v->name, v->vid));
        return;
    }
    // The question names the visitor and the day in dd/MM/yyyy form.
    if (!op().askYesNo(this, kAskDelete.arg(v->name, dayText(v->date))))
        return;
    ExpectedQueries::Change change;
    try {
        change = ExpectedQueries(*appState().Conn).remove(v->code);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // Arrived and Gone are told and reloaded inside tellChange; only a real delete is announced to
    // the other desks.
    if (!tellChange(change, *v))
        return;
    VisitEvents::notifyChanged();
    refresh();
}

// Always returns true, so a check reads as a condition && refuse(...) followed by return; the
// focus goes to the field to mend.
bool ExpectedVisitsDialog::refuse(const QString &text, QWidget *focus)
{
    op().inform(this, text);
    focus->setFocus();
    return true;
}

// Reads the form, rejects it field by field, then checks the masters and duplicates and writes in
// one try block; any DbError leaves the form open with what was typed.
void ExpectedVisitsDialog::save()
{
    ExpectedVisit v;
    v.code = m_editedCode;
    v.name = txtExpName->text().trimmed();
    v.company = txtExpCompany->text().trimmed();
    v.mobile = txtExpMobile->text().trimmed();
    v.employee = txtExpEmployee->text().trimmed();
    v.department = txtExpDepartment->text().trimmed();
    v.purpose = cboExpPurpose->currentText();
    v.date = dtpExpVisitDate->date();
    v.note = txtExpNote->text().trimmed();
    // Company, mobile and note may stay empty; name, employee and department may not.
    if (v.name.isEmpty() && refuse(kEnterName, txtExpName))
        return;
    if (v.employee.isEmpty() && refuse(kEnterEmployee, txtExpEmployee))
        return;
    if (v.department.isEmpty() && refuse(kEnterDepartment, txtExpDepartment))
        return;
    const VisitFields::TypedTime time = VisitFields::readTime(txtExpTime);
    // A blank time is allowed and stored as an empty text; a typed time that does not parse is
    // refused.
    if (!time.blank && !time.time && refuse(kTimeFormat, txtExpTime))
        return;
    // Always written as HH:mm, the only form late() parses back.
    if (time.time)
        v.time = time.time->toString(QStringLiteral("HH:mm"));
    try {
        ExpectedQueries expected(*appState().Conn);
        // The name as the master spells it: the entry window finds the department by it at arrival.
        const QMap<QString, QString> departments = expected.departmentNames();
        // The lookup ignores case: "sales" typed finds the master's "Sales", which then replaces
        // the typed text.
        const auto found = departments.constFind(v.department.toLower());
        if (found == departments.constEnd()) {
            refuse(kNoDepartment.arg(v.department), txtExpDepartment);
            return;
        }
        v.department = *found;
        // The same visitor twice on a day would be a second arrival to wait for.
        const QString key = ExpectedQueries::keyOf(v.name, v.mobile);
        const auto edited = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                         [this](const ExpectedVisit &r) { return r.code == m_editedCode; });
        // Editing a visit without changing its day, name or mobile would otherwise find its own
        // key in keysOn and be refused.
        const bool sameAsBefore = Mode == WindowMode::Edit && edited != m_rows.cend() && edited->date == v.date
                                  && ExpectedQueries::keyOf(edited->name, edited->mobile) == key;
        if (!sameAsBefore && expected.keysOn(v.date).contains(key)) {
            refuse(kAlreadyExpected.arg(v.name, dayText(v.date)), txtExpName);
            return;
        }
        // add fills v.code with the new code that selectCode uses below; an update that found no
        // open row returns here after tellChange.
        if (Mode == WindowMode::New)
            expected.add(v);
        else if (!tellChange(expected.update(v), v))
            return;
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // The redraw that follows comes after setIdle, when the window is idle again.
    VisitEvents::notifyChanged();
    setIdle();
    if (dtpExpected->date() != v.date)
        dtpExpected->setDate(v.date); // refreshes
    else
        refresh();
    // Selects the saved visit on the day it was saved for, whether new or edited.
    selectCode(v.code);
    grdExpected->setFocus();
}

// Runs on each keystroke in the employee box: fetches the employees whose names start with the
// typed text, passing the department box's text along, and shows them as a drop-down under the
// box.
void ExpectedVisitsDialog::lookUpEmployees()
{
    const QString typed = txtExpEmployee->text().trimmed();
    // Cleared first, so an empty box or a failed look-up leaves no old suggestions for
    // chooseEmployee.
    m_employees = ResultSet();
    if (!typed.isEmpty()) {
        try {
            m_employees =
                VisitQueries(*appState().Conn).employeesStartingWith(typed, txtExpDepartment->text().trimmed());
        } catch (const DbError &) {
            // The box is free text: a failed look-up leaves it to the typing.
        }
    }
    lstExpEmployee->clear();
    for (int i = 0; i < m_employees.recordCount(); ++i)
        lstExpEmployee->addItem(ResultSet::toText(m_employees.row(i).value(0)) + QStringLiteral(" \u2013 ")
                                + ResultSet::toText(m_employees.row(i).value(1)));
    // No match hides the list instead of showing an empty one.
    if (lstExpEmployee->count() == 0) {
        lstExpEmployee->hide();
        return;
    }
    // The list sits just below the employee box, in the dialog's coordinates, and is raised above
    // the form.
    const QPoint at = txtExpEmployee->mapTo(this, QPoint(0, txtExpEmployee->height()));
    // At most eight rows tall: with 3 matches, rows of 20 pixels and a 1-pixel frame the height is
    // 3*20 + 2 + 4 = 66.
    const int rows = std::min(lstExpEmployee->count(), 8);
    const int rowHeight =
        lstExpEmployee->sizeHintForRow(0) > 0 ? lstExpEmployee->sizeHintForRow(0) : fontMetrics().height() + 4;
    lstExpEmployee->setGeometry(at.x(), at.y(), std::max(txtExpEmployee->width(), 260),
                                rows * rowHeight + 2 * lstExpEmployee->frameWidth() + 4);
    lstExpEmployee->raise();
    lstExpEmployee->show();
}

void ExpectedVisitsDialog::chooseEmployee(int row)
{
    // Guards rows that do not belong to the last look-up's result, such as -1 when nothing is
    // current.
    if (row < 0 || row >= m_employees.recordCount())
        return;
    // Column 0 is the employee and column 1 the department; one choice fills both boxes.
    txtExpEmployee->setText(ResultSet::toText(m_employees.row(row).value(0)));
    txtExpDepartment->setText(ResultSet::toText(m_employees.row(row).value(1)));
    lstExpEmployee->hide();
    txtExpEmployee->setFocus();
}

// Down in the employee box moves into the open list at its first row; Escape in either widget
// closes the list and returns to the box; leaving the list with a row highlighted takes that row.
// Every event still goes on to QDialog.
bool ExpectedVisitsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == txtExpEmployee && key == Qt::Key_Down && lstExpEmployee->isVisible()) {
            lstExpEmployee->setFocus();
            lstExpEmployee->setCurrentRow(0);
            return true;
        }
        if (key == Qt::Key_Escape && lstExpEmployee->isVisible()) {
            lstExpEmployee->hide();
            txtExpEmployee->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == lstExpEmployee && lstExpEmployee->isVisible()
               && lstExpEmployee->currentRow() >= 0) {
        // Leaving the list by Tab or a click elsewhere still takes the highlighted employee.
        chooseEmployee(lstExpEmployee->currentRow());
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the whole file, checks it in ExpectedCsv against the department and employee masters and
// the keys already on each day, then stores the good rows in one transaction.
void ExpectedVisitsDialog::importCsv()
{
    const QString path = op().pickFile(this, QStringLiteral("Import expected visitors"), QDir::homePath(), kCsvFilter);
    if (path.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        op().inform(this, kNotRead.arg(shown, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    ExpectedCsv::Reading reading;
    try {
        ExpectedQueries expected(*appState().Conn);
        // keysOn is handed over as a function of the day; the lambda refers to expected, so it is
        // used only within this block.
        ExpectedCsv::Masters masters{expected.departmentNames(), expected.employeeDepartments(),
                                     [&expected](const QDate &day) { return expected.keysOn(day); }};
        reading = ExpectedCsv::read(bytes, masters);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // The checks run in order: a refused file, no rows at all, no usable row, then a question when
    // only some rows can be used.
    if (!reading.refused.isEmpty()) {
        op().inform(this, kRefused.arg(shown, reading.refused));
        return;
    }
    if (reading.good.isEmpty() && reading.bad.isEmpty()) {
        op().inform(this, kNoRows.arg(shown));
        return;
    }
    if (reading.good.isEmpty()) {
        op().inform(this, kNoGoodRow.arg(shown, badRowsText(reading.bad)));
        return;
    }
    // The operator may rather mend the file and import it whole.
    if (!reading.bad.isEmpty()) {
        // For example, 18 good and 2 bad rows ask whether to import the 18 of 20.
        const int total = int(reading.good.size() + reading.bad.size());
        if (!op().askYesNo(this, kAskGoodRows.arg(reading.good.size()).arg(total).arg(badRowsText(reading.bad))))
            return;
    }
    try {
        ExpectedQueries(*appState().Conn).addAll(reading.good);
    } catch (const CommitOutcomeUnknown &e) {
        op().inform(this, kImportLost.arg(e.description()));
        refresh();
        return;
    } catch (const DbError &e) {
        // Any other failure leaves nothing stored, as the whole import is one transaction.
        op().inform(this, kRefused.arg(shown, e.description()));
        return;
    }
    VisitEvents::notifyChanged();
    // The list shows the first day of the file, where the operator looks for its visitors.
    QDate first = reading.good.first().date;
    for (const ExpectedVisit &v : std::as_const(reading.good))
        first = std::min(first, v.date);
    // setDate reloads through dateChanged when the day differs; otherwise refresh is called
    // directly.
    if (dtpExpected->date() != first)
        dtpExpected->setDate(first);
    else
        refresh();
    op().inform(this, kImported.arg(visitorsText(int(reading.good.size())), shown));
}

// Offers the template next to the program; QSaveFile replaces the target only on commit, so a
// failed write leaves an existing file as it was.
void ExpectedVisitsDialog::saveTemplate()
{
    const QString path = op().pickSaveFile(this, QStringLiteral("Save the template"),
                                           programPath(QStringLiteral("Expected visitors.csv")), kCsvFilter);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ExpectedCsv::templateFile()) < 0 || !file.commit()) {
        op().inform(this, kNotSaved.arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // Success is told in the status label, not in a message box.
    lblExpStatus->setText(kTemplateSaved.arg(QDir::toNativeSeparators(path)));
}

void ExpectedVisitsDialog::printInvitation()
{
    // Without a selection, selectedVisit has already told the operator, so nothing is previewed.
    if (const std::optional<ExpectedVisit> v = selectedVisit())
        Invitation::preview(this, *v, appState().CompName);
}

void ExpectedVisitsDialog::saveInvitationPdf()
{
    const std::optional<ExpectedVisit> v = selectedVisit();
    if (!v)
        return;
    // The suggested name holds the visit's code, so invitations of different visits do not
    // overwrite one another.
    const QString path =
        op().pickSaveFile(this, QStringLiteral("Save the invitation as PDF"),
                          programPath(QStringLiteral("Invitation %1.pdf").arg(v->code)), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString why;
    // writePdf reports failure by returning false with the reason in why, not by throwing.
    if (!Invitation::writePdf(path, *v, appState().CompName, why)) {
        op().inform(this, kNotSaved.arg(QDir::toNativeSeparators(path), why));
        return;
    }
    lblExpStatus->setText(kInvitationSaved.arg(QDir::toNativeSeparators(path)));
}
