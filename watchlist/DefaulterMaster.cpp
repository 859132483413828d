/*
 * Keeps the watch list of past visits. A visitor ID typed in New mode is looked up when its box
 * loses the focus, or a listed row picked from the grid is read again. Either way the visit, its
 * employee, department and photo are shown in read-only boxes. Writes go through
 * DefaulterMasterQueries and touch only the listed ID, its flag and its remark. The mode is set by
 * startNew or startEditOrDelete, the fields are filled by lookUpVisitor or FILL_TEXT, and every
 * save that succeeds ends in cancel().
 */
#include "DefaulterMaster.h"

#include "DefaulterQueries.h"
#include "Operator.h"
#include "VisitPhotos.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString NotOnRecord = QStringLiteral(" Visitor ID  not Exist ");
const QString AlreadyListed = QStringLiteral("Same ID Exist in Database Check Your System Date of Other Setting");
// The box takes any length, the table keeps this much; say so before the server refuses it.
constexpr int RemarksColumnLength = 255;
// arg fills %1 from the constant, so the message always names the same limit that remarksFit
// tests.
const QString RemarksTooLong = QStringLiteral("Remarks Can Not Be Longer Than %1 Characters").arg(RemarksColumnLength);

const QString DeptLabel = QStringLiteral("Department Name");
const QString VisitorNameLabel = QStringLiteral(" Visitor Name");
const QString VisitorIdLabel = QStringLiteral(" Visitor ID");
const QString EmployeeLabel = QStringLiteral(" Employee Name");

// The visit date as the desk's date pickers show it.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// Describes the grid and the first two search options to the base window; the constructor adds the
// other two options. The eleven captions follow, in order, the eleven columns that
// DefaulterMasterQueries::list selects, the D_REmarks alias included.
MasterWindow::Setup defaulterSetup()
{
    MasterWindow::Setup s;
    s.title = QStringLiteral("frmdefaulter");
    s.gridName = QStringLiteral("DataGrdUser");
    s.gridAccessibleName = QStringLiteral("Defaulters");
    s.firstOptionName = QStringLiteral("optdept");
    s.firstOptionCaption = QStringLiteral("Dept Wise");
    s.firstOptionLabel = DeptLabel;
    s.secondOptionName = QStringLiteral("optdate");
    s.secondOptionCaption = QStringLiteral(" V Name");
    s.secondOptionLabel = VisitorNameLabel;
    s.searchLabelCaption = DeptLabel;
    s.searchLabelOnEditSearch = DeptLabel;
    s.deleteCaption = QStringLiteral("&Delete");
    s.cancelAlwaysEnabled = true;
    s.gridCaptions = {QStringLiteral("Defaulter"), QStringLiteral("V ID"),      QStringLiteral("V Name"),
                      QStringLiteral("D_Remarks"), QStringLiteral("Date"),      QStringLiteral("Address"),
                      QStringLiteral("Phone No"),  QStringLiteral("InTime"),    QStringLiteral("OutTime"),
                      QStringLiteral("Emp Name"),  QStringLiteral("Dept. Name")};
    // One width per caption, in the same order, in twips at 1440 to the inch, so the first
    // column's 900 is five eighths of an inch.
    s.gridWidthsTwips = {900, 1100, 1800, 2000, 1200, 2200, 1300, 1900, 1900, 1800, 1800};
    return s;
}

// Boxes the visit is shown in: they can be read and selected but not typed into.
QLineEdit *makeShownOnlyBox(QWidget *parent, const char *name)
{
    QLineEdit *box = makeBox(parent, name);
    box->setReadOnly(true);
    box->setMinimumWidth(200);
    return box;
}

// A null field leaves its box as it was.
void copyField(QLineEdit *box, const ResultSet &record, const QString &column)
{
    if (!record.isNull(column))
        box->setText(record.text(column));
}
} // namespace

DefaulterMaster::DefaulterMaster(QWidget *parent) : MasterWindow(defaulterSetup(), parent)
{
    setObjectName(QStringLiteral("frmdefaulter"));
    txtsearch->setMaxLength(50);

    optvid = new QRadioButton(QStringLiteral("Vid"), FrameOptions);
    optvid->setObjectName(QStringLiteral("optvid"));
    optename = new QRadioButton(QStringLiteral("E Name"), FrameOptions);
    optename->setObjectName(QStringLiteral("optename"));
    // Inserted at positions 2 and 3 of the option frame's row, so the two added searches follow
    // its first two entries.
    auto *optionsRow = static_cast<QBoxLayout *>(FrameOptions->layout());
    optionsRow->insertWidget(2, optvid);
    optionsRow->insertWidget(3, optename);
    for (QRadioButton *option : {m_firstOption, m_secondOption, optvid, optename}) {
        // toggled fires for the button losing its check as well as for the one gaining it; acting
        // only on true runs optionChosen once per change, for the new choice.
        connect(option, &QRadioButton::toggled, this, [this, option](bool on) {
            if (on)
                optionChosen(option);
        });
    }

    Txtvid = makeBox(this, "Txtvid");
    ChkDefaulter = makeCheck(this, "ChkDefaulter", QStringLiteral("Is Defaulter"));
    TxtRemarks = makeBox(this, "TxtRemarks");
    addField(QStringLiteral("Visitor ID"), Txtvid);
    // The cast picks the addRow overload that takes a widget as label, which leaves the label
    // column empty beside the check box. Because addField is not used for this row, registerField
    // is called by hand.
    fieldsLayout()->addRow(static_cast<QWidget *>(nullptr), ChkDefaulter);
    registerField(ChkDefaulter);
    addField(QStringLiteral("Remarks"), TxtRemarks);
    // Routes the box's focus events through eventFilter, where leaving the box starts the lookup.
    Txtvid->installEventFilter(this);

    auto *contact = new QGroupBox(QStringLiteral("Contact Person Information"), this);
    auto *contactFields = new QFormLayout(contact);
    txtename = makeShownOnlyBox(contact, "txtename");
    txtDept = makeShownOnlyBox(contact, "txtDept");
    addLabelledRow(contactFields, nullptr, QStringLiteral("E Name"), txtename);
    addLabelledRow(contactFields, nullptr, QStringLiteral("Dept"), txtDept);
    fieldsLayout()->addRow(contact);

    auto *visit = new QGroupBox(QStringLiteral("Defaulter Visitor Information"), this);
    auto *visitFields = new QFormLayout(visit);
    TxtVname = makeShownOnlyBox(visit, "TxtVname");
    TxtVaddress = makeShownOnlyBox(visit, "TxtVaddress");
    TxtVPhone = makeShownOnlyBox(visit, "TxtVPhone");
    TxtVisitDate = makeShownOnlyBox(visit, "TxtVisitDate");
    txtvremarks = makeShownOnlyBox(visit, "txtvremarks");
    addLabelledRow(visitFields, nullptr, QStringLiteral("Name"), TxtVname);
    addLabelledRow(visitFields, nullptr, QStringLiteral("Address"), TxtVaddress);
    addLabelledRow(visitFields, nullptr, QStringLiteral("Phone No"), TxtVPhone);
    addLabelledRow(visitFields, nullptr, QStringLiteral("Date "), TxtVisitDate);
    addLabelledRow(visitFields, nullptr, QStringLiteral("Remarks"), txtvremarks);

    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setAccessibleName(QStringLiteral("Visitor photo"));
    img1->setFrameShape(QFrame::Box);
    img1->setFixedSize(150, 170);
    img1->setScaledContents(true);

    auto *visitRow = new QHBoxLayout;
    visitRow->addWidget(visit, 1);
    visitRow->addWidget(img1, 0, Qt::AlignTop);
    fieldsLayout()->addRow(visitRow);

    for (QLineEdit *box : {txtename, txtDept, TxtVname, TxtVaddress, TxtVPhone, TxtVisitDate, txtvremarks})
        registerField(box);

    finishSetup();
    // Places the two added options between the second option and the search box in keyboard order.
    setTabOrder(m_secondOption, optvid);
    setTabOrder(optvid, optename);
    setTabOrder(optename, txtsearch);
}

QWidget *DefaulterMaster::codeBox() const
{
    return Txtvid;
}

// Ten boxes, the search box first; the enable, disable and clear methods all walk this list, so
// clearing also empties the search box.
QList<QLineEdit *> DefaulterMaster::textBoxes() const
{
    return {txtsearch, Txtvid,      TxtRemarks, txtename,     txtDept,
            TxtVname,  TxtVaddress, TxtVPhone,  TxtVisitDate, txtvremarks};
}

// Unlike the other masters, the search box is switched with the fields, so that it stays shut
// once a row is picked.
void DefaulterMaster::Text_Disabled()
{
    for (QLineEdit *box : textBoxes())
        box->setEnabled(false);
    ChkDefaulter->setEnabled(false);
}

void DefaulterMaster::Text_Enabled()
{
    for (QLineEdit *box : textBoxes())
        box->setEnabled(true);
    ChkDefaulter->setEnabled(true);
}

void DefaulterMaster::Text_Clear()
{
    for (QLineEdit *box : textBoxes())
        box->clear();
    ChkDefaulter->setChecked(false);
}

// The last branch covers optename. Emptying the search box keeps a prefix typed for one column
// from being run against another.
void DefaulterMaster::optionChosen(QRadioButton *option)
{
    if (option == m_firstOption)
        LblUsername->setText(DeptLabel);
    else if (option == m_secondOption)
        LblUsername->setText(VisitorNameLabel);
    else if (option == optvid)
        LblUsername->setText(VisitorIdLabel);
    else
        LblUsername->setText(EmployeeLabel);
    txtsearch->clear();
}

// Falls back to the department search whenever none of the other three options is checked,
// including when nothing is checked at all.
DefaulterSearch DefaulterMaster::chosenSearch() const
{
    if (m_secondOption->isChecked())
        return DefaulterSearch::VisitorName;
    if (optvid->isChecked())
        return DefaulterSearch::VisitorId;
    if (optename->isChecked())
        return DefaulterSearch::EmployeeName;
    return DefaulterSearch::DepartmentName;
}

// The bool only tells the first option from the rest, which cannot name four searches, so it is
// ignored and the buttons are read directly.
ResultSet DefaulterMaster::listRows(bool, const QString &typed)
{
    return DefaulterMasterQueries(conn()).list(chosenSearch(), typed);
}

// The base cancel runs first; the label, the search box and the photo are then reset here.
void DefaulterMaster::cancel()
{
    MasterWindow::cancel();
    LblUsername->clear();
    txtsearch->hide();
    clearPhoto();
}

void DefaulterMaster::startNew()
{
    // eventFilter looks an ID up only in New mode.
    Mode = WindowMode::New;
    Txtvid->setEnabled(true);
    TxtRemarks->setEnabled(true);
    ChkDefaulter->setEnabled(true);
    clearPhoto();
    Txtvid->setFocus();
}

void DefaulterMaster::startEditOrDelete(WindowMode mode)
{
    // Text_Disabled shuts the search box along with the fields, so it is opened again before the
    // base call.
    txtsearch->setEnabled(true);
    MasterWindow::startEditOrDelete(mode);
    // Search names nothing in the label until an option is chosen.
    if (mode == WindowMode::Delete)
        LblUsername->clear();
    clearPhoto();
}

bool DefaulterMaster::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box looks the visit up; a message box or a box being switched off is no leaving.
    if (watched == Txtvid && event->type() == QEvent::FocusOut && Mode == WindowMode::New && Txtvid->isEnabled()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lookUpVisitor();
    }
    // The event always goes on to the base filter; the lookup never consumes it.
    return MasterWindow::eventFilter(watched, event);
}

// The watch list's own habit: a refused refresh is told plainly, without an icon.
void DefaulterMaster::listFailed(const DbError &error)
{
    op().message(this, error.description(), Operator::Icon::None, Operator::Buttons::Ok);
}

void DefaulterMaster::lookUpVisitor()
{
    // Looked up as the insert will store it.
    const QString vid = Txtvid->text().trimmed();
    ResultSet visit;
    // A failed query shows the server's text and leaves every box and button as it was.
    try {
        visit = DefaulterMasterQueries(conn()).visit(vid);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // An ID with no visit ends here. So does a visit whose department code has no department row,
    // since visit() joins the department table inner. The ID box stays open, so it can be
    // corrected and left again.
    if (visit.eof()) {
        info(NotOnRecord);
        ChkDefaulter->setEnabled(false);
        TxtRemarks->setEnabled(false);
        // Only a visit on record may be put on the list.
        CmdSave->setEnabled(false);
        return;
    }
    showPhotoOf(vid);
    // visit() names the employee column empname, while listedVisit() names it ename; hence the
    // column is passed in.
    showVisit(visit, QStringLiteral("empname"));
    // A mistyped ID that was put right may be marked after all.
    ChkDefaulter->setEnabled(true);
    TxtRemarks->setEnabled(true);
    // With a visit found, New, Edit and Search are shut and Save is opened.
    CmdNew->setEnabled(false);
    CmdEdit->setEnabled(false);
    CmdSearch->setEnabled(false);
    CmdSave->setEnabled(true);
}

// A null column leaves whatever text the box already held.
void DefaulterMaster::showVisit(const ResultSet &visit, const QString &employeeColumn)
{
    copyField(txtename, visit, employeeColumn);
    copyField(txtDept, visit, QStringLiteral("department"));
    copyField(TxtVname, visit, QStringLiteral("vname"));
    copyField(TxtVaddress, visit, QStringLiteral("vaddress"));
    copyField(TxtVPhone, visit, QStringLiteral("Phoneno"));
    // Shown as a two-digit day, a two-digit month and a four-digit year, separated by slashes.
    if (!visit.isNull(QStringLiteral("ddate")))
        TxtVisitDate->setText(visit.date(QStringLiteral("ddate")).toString(DateFormat));
    copyField(txtvremarks, visit, QStringLiteral("remarks"));
}

// A photo that cannot be loaded leaves the box as it was, without a word.
void DefaulterMaster::showPhotoOf(const QString &vid)
{
    // The pixmap is null both when the shared file is missing and when it cannot be read, so
    // either case falls back to the database.
    QPixmap photo(VisitPhotos::sharedPath(vid));
    // No shared file: the database's copy, which every desk has.
    if (photo.isNull())
        photo = QPixmap::fromImage(VisitPhotos::load(conn(), vid));
    if (!photo.isNull())
        img1->setPixmap(photo);
}

void DefaulterMaster::clearPhoto()
{
    img1->clear();
}

void DefaulterMaster::FILL_TEXT()
{
    // Cleared first because showPhotoOf leaves the box alone when it finds no photo, which would
    // keep the previous visitor's face.
    clearPhoto();
    const QString vid = gridRows().text(QStringLiteral("vid"));
    // Read again through listedVisit, which joins the watch list inner: a row taken off the list
    // since the grid was filled gives eof and the not-on-record message.
    ResultSet row = DefaulterMasterQueries(conn()).listedVisit(vid);
    if (row.eof()) {
        info(NotOnRecord);
        return;
    }
    Txtvid->setText(vid);
    showPhotoOf(vid.trimmed());
    // Only "Y" checks the box; any other value leaves it clear.
    ChkDefaulter->setChecked(row.text(QStringLiteral("defaulter")) == QLatin1String("Y"));
    // remar is the watch-list remark; the visit's own remarks column comes with a.* and goes to
    // txtvremarks in showVisit.
    copyField(TxtRemarks, row, QStringLiteral("remar"));
    showVisit(row, QStringLiteral("ename"));
    CmdNew->setEnabled(false);
    CmdEdit->setEnabled(false);
    CmdSearch->setEnabled(false);
    CmdSave->setEnabled(true);
    // Every box and the flag are shut first, so the two lines after this leave only the flag and
    // the remark open, the two values saveEdit writes.
    Text_Disabled();
    ChkDefaulter->setEnabled(true);
    TxtRemarks->setEnabled(true);
}

QString DefaulterMaster::flag() const
{
    return ChkDefaulter->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

bool DefaulterMaster::remarksFit()
{
    // size() counts UTF-16 units: 255 letters pass and 256 are refused, and a character outside
    // the Basic Multilingual Plane counts as two.
    if (TxtRemarks->text().size() <= RemarksColumnLength)
        return true;
    info(RemarksTooLong);
    TxtRemarks->setFocus();
    return false;
}

void DefaulterMaster::saveNew()
{
    if (!remarksFit())
        return;
    const QString vid = Txtvid->text().trimmed();
    try {
        DefaulterMasterQueries defaulters(conn());
        // The test compares what the insert will store, so an ID typed with blanks is caught
        // here rather than by the server's key.
        if (DefaulterQueries(conn()).isListed(vid)) {
            info(AlreadyListed);
            return;
        }
        // A DbError from the insert lands in the catch below, and the window keeps its entries for
        // another try.
        defaulters.insert(vid, flag(), TxtRemarks->text());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // Only a stored row reaches cancel; a duplicate or a failure returns earlier with the entries
    // kept.
    cancel();
}

void DefaulterMaster::saveEdit()
{
    if (!remarksFit())
        return;
    try {
        // Keyed by the ID that FILL_TEXT put in the box, which stays shut while editing.
        DefaulterMasterQueries(conn()).update(Txtvid->text(), flag(), TxtRemarks->text());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}

void DefaulterMaster::saveDelete()
{
    // When no row was picked the box is empty, and nothing is deleted or reported.
    if (Txtvid->text().isEmpty())
        return;
    try {
        DefaulterMasterQueries(conn()).remove(Txtvid->text());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}
