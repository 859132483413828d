/*
 * The visitor entry window: the operator starts a new visit (blank, or copied from a searched
 * earlier visit), or edits a stored one, fills the fields with help from drop-down look-ups, takes
 * a photo, and saves. Mode records which of these is under way, save() dispatches on it, and
 * cancel() returns the window to Idle, clears the fields and forgets any linked expected visit.
 * The look-up lists follow the name, department and employee boxes through their text signals,
 * gated by LookupArmed, which is cleared while the code itself sets a box's text so no look-up
 * reruns; the event filter hides, focuses and chooses from them. A save checks the typed fields,
 * the photo, the watch list and earlier check-ins, hands a VisitRow and PassRow to NewVisit::store
 * or EditedVisit::store, and turns the StoreOutcome into messages before offering to print the
 * pass.
 */
#include "VisitorEntryDialog.h"

#include "ApostropheFilter.h"
#include "AppState.h"
#include "Camera.h"
#include "DefaulterViewerDialog.h"
#include "ExpectedVisits.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "ReportEngine.h"
#include "VisitEvents.h"
#include "VisitFields.h"
#include "VisitId.h"
#include "VisitPhotos.h"
#include "VisitStore.h"
#include "VisitorSearchDialog.h"
#include "WatchKeys.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
const QString kCaption = QStringLiteral("Visitor Management System");
const QString kDateChanged =
    QStringLiteral("You Have Changed date of Visit So Visitor Id Will Change Now According To Date, Are You Sure");
const QString kEnterEmployee = QStringLiteral("Enter The Name of That Person To Whome You want To Meet...");
const QString kEnterDepartment = QStringLiteral("Enter Department of Contact Person.... ");
const QString kNoId = QStringLiteral("There Are Some Error To Gentrate Unique Id  ");
const QString kEnterVisitor = QStringLiteral("Enter The visitor Name...");
const QString kTimeFormat = QStringLiteral("Enter The Correct Time Format");
const QString kEnterInTime = QStringLiteral("Please Enter The InTime.... ");
const QString kNoPhotoSave = QStringLiteral(" You Have Not Captured Any Picture. Record can not save without Photo");
const QString kNoPhotoLoad =
    QStringLiteral(" You Have Not Captured Any Picture. Record can not save or Edit without Photo");
const QString kIdTaken = QStringLiteral("This ID was taken by another desk; the visit is saved as %1.");
const QString kOutcomeUnknown =
    QStringLiteral("The connection to the database was lost while the visit was being stored as %1, and the "
                   "database cannot be reached yet to tell whether it was. Press Save again in a moment: a visit "
                   "already stored is found, never stored twice.\n(%2)");
const QString kPhotoNotWritten = QStringLiteral("The photo could not be written to %1.");
// The longest Material Declare text a save accepts; refuseTooLong measures the box against it.
constexpr int kMaterialColumn = 100;
const QString kMaterialTooLong =
    QStringLiteral("Material Declare Can Not Be Longer Than %1 Characters").arg(kMaterialColumn);
const QString kNoDepartment =
    QStringLiteral("Even Department or Employee Name Not Exist in Employee and Department Table");
const QString kMayBeDefaulter = QStringLiteral(" Visitor May Be Defaulter");
const QString kLetIn = QStringLiteral("Are You Sure You Want to  Permission for Visit");
const QString kAskPrint = QStringLiteral("Do You Want To Take Print This ID...");
const QString kNoPassId = QStringLiteral("Visitor Information not found");
const QString kNoCaptureId = QStringLiteral(" You Have no Picture Id To Capture It");
const QString kCameraOn = QStringLiteral("Camera On");
const QString kCameraOff = QStringLiteral("Camera OFF");
const QString kDayFull =
    QStringLiteral("No more visits can be recorded for %1: all %2 visitor IDs of that day are used.");
const QString kPictureUnreadable = QStringLiteral("The picture %1 could not be read.");
const QString kSelectVisitorType = QStringLiteral("Select Visitor Type");
const QString kAlreadyInside = QStringLiteral("Already inside since %1 at %2 (%3) \u2014 check in again?");
const QString kExpectedItem = QStringLiteral("%1 \u2013 Expected%2 \u2013 meets %3");
const QString kExpectedLink = QStringLiteral("Expected visitor %1: meets %2%3");
const QString kExpectedTaken =
    QStringLiteral("%1 was checked in by another desk as %2; nothing was stored. Save again to record this visit "
                   "on its own, or Cancel.");
const QString kExpectedDeleted =
    QStringLiteral("The expected visit of %1 was deleted meanwhile; nothing was stored. Save again to record this "
                   "visit on its own, or Cancel.");
const QString kUnknownCode = QStringLiteral("No expected visit has the code %1.");
const QString kCodeArrived = QStringLiteral("%1 (code %2) has already arrived: visit %3.");
const QString kCodeOtherDay = QStringLiteral("%1 is expected on %2, not today. Check the visitor in all the same?");

// Index 0 is the placeholder that load and ClearFields select.
const QStringList kIdTypes = {QStringLiteral("Select ID Type"),  QStringLiteral("Voter ID"),
                              QStringLiteral("Passport"),        QStringLiteral("PAN Card"),
                              QStringLiteral("Driving License"), QStringLiteral("Aadhar Card ID"),
                              QStringLiteral("Any Govt ID")};

// An employee as the list shows one: the name, then the department.
QString employeeItem(const QVector<QVariant> &row)
{
    // Expects the columns in employee look-up order, EmpName then departmentname, which
    // offerLastMet's one-row set also follows.
    return ResultSet::toText(row.value(0)) + QStringLiteral(" \u2013 ") + ResultSet::toText(row.value(1));
}

QString expectedItem(const ExpectedVisit &v)
{
    // A blank time adds nothing, not even the space before it, so the item reads name, "Expected",
    // then whom the visitor meets.
    return kExpectedItem.arg(v.name, v.time.isEmpty() ? QString() : QLatin1Char(' ') + v.time, v.employee);
}

QString firstColumn(const QVector<QVariant> &row)
{
    return ResultSet::toText(row.value(0));
}
} // namespace

using namespace VisitFields;

// load fills the lists and sets the starting state, so it needs every widget buildWindow creates.
VisitorEntryDialog::VisitorEntryDialog(QWidget *parent) : QDialog(parent)
{
    buildWindow();
    load();
}

void VisitorEntryDialog::buildWindow()
{
    setObjectName(QStringLiteral("frmvisitor"));
    setWindowTitle(kCaption);
    setFixedDialogFlags(this);

    QWidget *page = addVisitTab(this, SSTab1);
    const ContactGroup contact = makeContactGroup(page, "lblEmployee", QStringLiteral("Employee Name"), "lblDepartment",
                                                  QStringLiteral("Department Name"));
    fraContact = contact.group;
    txtemp = contact.employee;
    txtdept = contact.department;
    cbofloor = contact.floor;
    txtextention = contact.extension;

    fraVisitor = new QGroupBox(QStringLiteral("Visitor Details"), page);
    txtvid = makeBox(fraVisitor, "txtvid", 12);
    txtvid->setReadOnly(true);
    dtpdate = makeDatePicker(fraVisitor, "dtpdate");
    txtAccessCardNo = makeBox(fraVisitor, "txtAccessCardNo", 50);
    txtvname = makeBox(fraVisitor, "txtvname", 25);
    txtCompanyName = makeBox(fraVisitor, "txtCompanyName", 100);
    txtvAddress = makeBox(fraVisitor, "txtvAddress", 50);
    txtvphone = makeBox(fraVisitor, "txtvphone", 10);
    txtvintime = makeTimeBox(fraVisitor, "txtvintime");
    txtvouttime = makeTimeBox(fraVisitor, "txtvouttime");
    cbovpurpose = makeList(fraVisitor, "cbovpurpose", VisitFields::purposes());
    txtMaterialDeclare = makeBox(fraVisitor, "txtMaterialDeclare", 150);
    txtVisitorType = makeList(fraVisitor, "txtVisitorType", {});
    txtvremarks = makeBox(fraVisitor, "txtvremarks", 150);
    cmbIDType = makeList(fraVisitor, "cmbIDType", {});
    txtIDNo = makeBox(fraVisitor, "txtIDNo", 30);
    dtpExpiryDate = new QDateTimeEdit(fraVisitor);
    dtpExpiryDate->setObjectName(QStringLiteral("dtpExpiryDate"));
    dtpExpiryDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));

    // Two columns of labelled boxes, in the order the operator fills them.
    auto *visitorGrid = new QGridLayout(fraVisitor);
    visitorGrid->setHorizontalSpacing(10);
    visitorGrid->setColumnMinimumWidth(2, 18);
    // Returns what addGridRow returns, which the ID and expiry rows below use to hide their
    // labels.
    const auto place = [visitorGrid](int row, int column, const char *name, const char *text, QWidget *box,
                                     int span = 1) {
        return addGridRow(visitorGrid, row, column, name, QString::fromLatin1(text), box, span);
    };
    place(0, 0, "lblvid", "Visitor ID No.", txtvid);
    place(0, 3, "lbldate", "Date", dtpdate);
    place(1, 0, "lblvname", "Visitor Name", txtvname);
    place(1, 3, "lblCompanyName", "Company Name", txtCompanyName);
    place(2, 0, "lblvAddress", "Visitor Address", txtvAddress);
    place(2, 3, "lblvphone", "Mobile No.", txtvphone);
    place(3, 0, "lblvintime", "In Time", txtvintime);
    place(3, 3, "lblvouttime", "Out Time", txtvouttime);
    place(4, 0, "lblvpurpose", "Purpose", cbovpurpose);
    place(4, 3, "lblAccessCardNo", "Access Card No", txtAccessCardNo);
    place(5, 0, "lblVisitorType", "Visitor Type", txtVisitorType);
    place(5, 3, "lblMaterialDeclare", "Material Declare", txtMaterialDeclare);
    place(6, 0, "lblvremarks", "Remarks", txtvremarks, 4);
    // These rows start hidden, label and box, yet typedVisit and passRowOf still read their boxes,
    // so the ID type, ID number and expiry values are stored all the same.
    place(7, 0, "lblIDType", "ID Type", cmbIDType)->hide();
    place(7, 3, "lblIDNo", "ID No", txtIDNo)->hide();
    place(8, 0, "lblExpiryDate", "Expiry Date", dtpExpiryDate)->hide();
    for (QWidget *box : std::initializer_list<QWidget *>{cmbIDType, txtIDNo, dtpExpiryDate})
        box->hide();
    for (QLineEdit *box : {txtvname, txtvAddress, txtCompanyName, txtMaterialDeclare})
        box->setMinimumWidth(200);
    // The watch list's hint while typing; Save warns and asks as always.
    lblWatch = new QLabel(fraVisitor);
    lblWatch->setObjectName(QStringLiteral("lblWatch"));
    lblWatch->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    lblWatch->setWordWrap(true);
    lblWatch->hide();
    visitorGrid->addWidget(lblWatch, 9, 0, 1, 5);
    // Which expected visit Save records the arrival of.
    lblExpectedLink = new QLabel(fraVisitor);
    lblExpectedLink->setObjectName(QStringLiteral("lblExpectedLink"));
    lblExpectedLink->setStyleSheet(QStringLiteral("color: #1d4a7d; font-weight: bold;"));
    lblExpectedLink->setTextFormat(Qt::PlainText);
    lblExpectedLink->hide();
    visitorGrid->addWidget(lblExpectedLink, 10, 0, 1, 5);

    fraPhoto = new QGroupBox(QStringLiteral("Visitor Information"), page);
    img1 = new QLabel(fraPhoto);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setAccessibleName(QStringLiteral("Visitor photo"));
    img1->setFixedSize(240, 300);
    img1->setFrameShape(QFrame::Box);
    img1->setAlignment(Qt::AlignCenter);
    img1->setScaledContents(true);
    ezVidCap1 = op().camera().createView(fraPhoto);
    ezVidCap1->setObjectName(QStringLiteral("ezVidCap1"));
    ezVidCap1->setAccessibleName(QStringLiteral("Camera view"));
    ezVidCap1->setFixedSize(img1->size());
    Command1 = makeButton(fraPhoto, "Command1", kCameraOn);
    cmdCapture = makeButton(fraPhoto, "cmdCapture", QStringLiteral("Capture"));
    auto *picture = new QGridLayout;
    // The camera view takes the photo box's place.
    picture->addWidget(img1, 0, 0);
    picture->addWidget(ezVidCap1, 0, 0);
    auto *cameraButtons = new QHBoxLayout;
    cameraButtons->addWidget(Command1);
    cameraButtons->addWidget(cmdCapture);
    auto *photoColumn = new QVBoxLayout(fraPhoto);
    photoColumn->addLayout(picture);
    photoColumn->addLayout(cameraButtons);
    photoColumn->addStretch();
    // The photo box and the camera view share one grid cell and swap with show and hide; keeping
    // their size while hidden stops the fixed-size window from shrinking when one of them is
    // hidden.
    for (QWidget *w : {static_cast<QWidget *>(img1), ezVidCap1}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }

    auto *fields = new QVBoxLayout;
    fields->addWidget(fraContact);
    fields->addWidget(fraVisitor);
    fields->addStretch();
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(fields, 1);
    pageLayout->addWidget(fraPhoto);

    // The look-up lists drop down over the window, under (or beside) their boxes.
    lstdept = new QListWidget(this);
    lstdept->setObjectName(QStringLiteral("lstdept"));
    lstdept->setAccessibleName(QStringLiteral("Departments"));
    lstvname = new QListWidget(this);
    lstvname->setObjectName(QStringLiteral("lstvname"));
    lstvname->setAccessibleName(QStringLiteral("Earlier visitors"));
    lstemp = new QListWidget(this);
    lstemp->setObjectName(QStringLiteral("lstemp"));
    lstemp->setAccessibleName(QStringLiteral("Employees"));
    for (QListWidget *list : {lstdept, lstvname, lstemp}) {
        list->hide();
        // ClickFocus keeps Tab from landing on a list; the Down key in the event filter gives it
        // focus.
        list->setFocusPolicy(Qt::ClickFocus);
        list->installEventFilter(this);
    }

    cmdNewExisting = makeButton(this, "cmdNewExisting", QStringLiteral("&New (Existing)"));
    CmdNew = makeButton(this, "CmdNew", QStringLiteral("&New"));
    CmdEdit = makeButton(this, "CmdEdit", QStringLiteral("&Edit"));
    CmdSave = makeButton(this, "CmdSave", QStringLiteral("&Save"));
    CmdCancel = makeButton(this, "CmdCancel", QStringLiteral("&Cancel"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("C&lose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdNewExisting, CmdNew, CmdEdit, CmdSave, CmdCancel, CmdClose})
        buttons->addWidget(b);

    auto *root = new QVBoxLayout(this);
    root->addWidget(SSTab1);
    root->addLayout(buttons);
    root->addWidget(makeKeysLine(this, addShortcuts()));
    root->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget *> order{
        txtemp,         txtdept,     txtvname,    txtCompanyName, txtvAddress,     txtvphone,
        dtpdate,        txtvintime,  txtvouttime, cbovpurpose,    txtAccessCardNo, txtMaterialDeclare,
        txtVisitorType, txtvremarks, Command1,    cmdCapture,     cmdNewExisting,  CmdNew,
        CmdEdit,        CmdSave,     CmdCancel,   CmdClose};
    // Each widget is chained to the one after it, so the list above is the whole Tab order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(CmdNew, &QPushButton::clicked, this, &VisitorEntryDialog::startNew);
    connect(cmdNewExisting, &QPushButton::clicked, this, &VisitorEntryDialog::startNewExisting);
    connect(CmdEdit, &QPushButton::clicked, this, &VisitorEntryDialog::startEdit);
    connect(CmdSave, &QPushButton::clicked, this, &VisitorEntryDialog::save);
    connect(CmdCancel, &QPushButton::clicked, this, &VisitorEntryDialog::cancel);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(Command1, &QPushButton::clicked, this, &VisitorEntryDialog::switchCamera);
    connect(cmdCapture, &QPushButton::clicked, this, &VisitorEntryDialog::capture);

    // Department and name follow textChanged, which also fires on setText, hence LookupArmed; the
    // employee box follows textEdited, which fires only on the operator's typing.
    connect(txtdept, &QLineEdit::textChanged, this, [this] {
        if (LookupArmed)
            lookUpDepartments();
    });
    connect(txtvname, &QLineEdit::textChanged, this, [this] {
        if (LookupArmed)
            lookUpVisitors();
    });
    connect(txtemp, &QLineEdit::textEdited, this, [this] {
        if (LookupArmed)
            lookUpEmployees();
    });
    connect(lstdept, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseDepartment(lstdept->row(item)); });
    connect(lstdept, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { chooseDepartment(lstdept->row(item), true); });
    connect(lstemp, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseEmployee(lstemp->row(item)); });
    connect(lstemp, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { chooseEmployee(lstemp->row(item), true); });
    // Expected visits sit above the returning visitors, so their count is subtracted; a click only
    // fills address and phone (a click on an expected item gives a negative row, which
    // showVisitorAt ignores), and activating an item chooses it.
    connect(lstvname, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showVisitorAt(lstvname->row(item) - int(m_arriving.size())); });
    connect(lstvname, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { chooseListedVisitor(lstvname->row(item), true); });
    // Focus, key and mouse events of these boxes and of the photo go through eventFilter.
    for (QWidget *w :
         {static_cast<QWidget *>(txtemp), static_cast<QWidget *>(txtdept), static_cast<QWidget *>(txtvname), static_cast<QWidget *>(txtvAddress),
          static_cast<QWidget *>(txtvphone), static_cast<QWidget *>(txtvintime), static_cast<QWidget *>(txtvouttime),
          static_cast<QWidget *>(cbovpurpose), static_cast<QWidget *>(txtvremarks), static_cast<QWidget *>(img1)})
        w->installEventFilter(this);
    ApostropheFilter::install(this);
}

QStringList VisitorEntryDialog::addShortcuts()
{
    // Alt+N is taken by both New buttons' captions: the function keys tell them apart.
    return {addCommandKey(this, CmdNew, QKeySequence(Qt::Key_F2)),
            addCommandKey(this, cmdNewExisting, QKeySequence(Qt::Key_F3)),
            addCommandKey(this, CmdEdit, QKeySequence(Qt::Key_F4)),
            addCommandKey(this, cmdCapture, QKeySequence(Qt::Key_F5)),
            addCommandKey(this, CmdSave, QKeySequence(Qt::CTRL | Qt::Key_S))};
}

// When the visitor types cannot be read, the error is shown and the list holds only the
// placeholder.
void VisitorEntryDialog::load()
{
    SSTab1->setTabText(0, appState().CompName);
    DisableFields();
    ezVidCap1->hide();
    img1->hide();
    CmdSave->setEnabled(false);
    cbovpurpose->setCurrentIndex(0);
    dtpdate->setDate(QDate::currentDate());
    dtpExpiryDate->setDateTime(QDateTime::currentDateTime());
    txtVisitorType->clear();
    txtVisitorType->addItem(kSelectVisitorType);
    try {
        txtVisitorType->addItems(VisitQueries(*appState().Conn).visitorTypes());
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    txtVisitorType->setCurrentIndex(0);
    cmbIDType->clear();
    cmbIDType->addItems(kIdTypes);
    cmbIDType->setCurrentIndex(0);
}

// The ID box is never enabled: its text comes only from GetMax, a loaded visit or a store outcome.
void VisitorEntryDialog::setFieldsEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{txtemp, txtdept, dtpdate, txtvname, txtvAddress, txtvphone,
                                                       txtvintime, txtvouttime, cbovpurpose, txtvremarks, txtextention,
                                                       txtCompanyName, txtMaterialDeclare, txtVisitorType,
                                                       txtAccessCardNo, cbofloor, dtpExpiryDate, cmbIDType, txtIDNo})
        w->setEnabled(enabled);
    txtvid->setEnabled(false);
}

void VisitorEntryDialog::DisableFields()
{
    setFieldsEnabled(false);
}

void VisitorEntryDialog::EnableFields()
{
    setFieldsEnabled(true);
}

void VisitorEntryDialog::ClearFields()
{
    for (QLineEdit *box : {txtemp, txtdept, txtvid, txtextention, txtvname, txtvAddress, txtvphone, txtvremarks,
                           txtCompanyName, txtMaterialDeclare, txtAccessCardNo, txtIDNo})
        box->clear();
    for (QComboBox *list : {cbofloor, cbovpurpose, txtVisitorType, cmbIDType})
        list->setCurrentIndex(0);
}

// Only startEdit passes true, keeping New (Existing) usable while an edit is under way.
void VisitorEntryDialog::busyButtons(bool keepNewExisting)
{
    cmdNewExisting->setEnabled(keepNewExisting);
    CmdNew->setEnabled(false);
    CmdEdit->setEnabled(false);
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
}

void VisitorEntryDialog::startNew()
{
    Mode = WindowMode::New;
    EnableFields();
    busyButtons(false);
    // The in time defaults to the current minute; GetMax failing (server error or full day) sends
    // the window back to Idle.
    txtvintime->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    if (!GetMax()) {
        cancel();
        return;
    }
    txtdept->setFocus();
}

// The search leaves the chosen ID in appState().SelectedVid; FILL_TEXT returns false only when
// that visit has no photo and it has closed the window. With nothing chosen the form continues as
// a blank new visit.
void VisitorEntryDialog::startNewExisting()
{
    Mode = WindowMode::NewExisting;
    busyButtons(false);
    VisitorSearchDialog search(this);
    op().runModal(&search);
    if (!appState().SelectedVid.isEmpty() && !FILL_TEXT())
        return;
    txtvintime->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // The copied visit's date and ID are replaced: today's date, then GetMax puts today's next ID
    // over the one FILL_TEXT showed.
    dtpdate->setDate(QDate::currentDate());
    if (!GetMax()) {
        cancel();
        return;
    }
    txtvouttime->setText(QStringLiteral("00:00"));
    EnableFields();
    // Whom the visitor meets this time comes first.
    txtemp->setFocus();
}

void VisitorEntryDialog::startEdit()
{
    Mode = WindowMode::Edit;
    busyButtons(true);
    VisitorSearchDialog search(this);
    op().runModal(&search);
    // With nothing chosen the window stays in Edit with the fields still disabled; with a visit
    // loaded, the fields open for editing.
    if (appState().SelectedVid.isEmpty())
        return;
    if (FILL_TEXT()) {
        EnableFields();
        txtemp->setFocus();
    }
}

void VisitorEntryDialog::cancel()
{
    // A camera left on after the visit is gone would show the next visitor's face unasked.
    if (Command1->text() == kCameraOff) {
        op().camera().switchOff();
        showPhotoBox();
        Command1->setText(kCameraOn);
    }
    dtpdate->setDate(QDate::currentDate());
    ClearFields();
    DisableFields();
    CmdSave->setText(QStringLiteral("&Save"));
    cmdNewExisting->setEnabled(true);
    CmdNew->setEnabled(true);
    CmdEdit->setEnabled(true);
    CmdSave->setEnabled(false);
    CmdCancel->setEnabled(true);
    hideLookups();
    cbovpurpose->setCurrentIndex(0);
    Mode = WindowMode::Idle;
    setPhoto(QImage());
    lblWatch->clear();
    lblWatch->hide();
    m_arriving.clear();
    forgetExpected();
}

// Shows the next ID of the picked date as a proposal only: NewVisit::store checks it again at Save
// and may move the visit to a later one. False after a server error or when the day has no ID
// left, each with its message.
bool VisitorEntryDialog::GetMax()
{
    const QDate day = dtpdate->date();
    std::optional<int> highest;
    try {
        highest = VisitQueries(*appState().Conn).highestCounter(day);
    } catch (const DbError &e) {
        op().showError(this, e);
        return false;
    }
    const std::optional<VisitId> id = VisitId::next(day, highest);
    if (!id) {
        tellDayFull(day);
        return false;
    }
    txtvid->setText(id->text());
    return true;
}

void VisitorEntryDialog::tellDayFull(const QDate &day)
{
    op().inform(this, kDayFull.arg(day.toString(QStringLiteral("dd/MM/yyyy"))).arg(VisitId::MaximumCounter));
}

// Loads appState().SelectedVid into the form and keeps its row in LoadedVisit, whose stored date
// and out time saveEditedVisit reuses. Returns true on a server error and on a visit that is not
// found, leaving the form as it was; false only when the visit has no photo, after closing the
// window.
bool VisitorEntryDialog::FILL_TEXT()
{
    try {
        LoadedVisit = VisitQueries(*appState().Conn).visit(appState().SelectedVid);
    } catch (const DbError &e) {
        op().showError(this, e);
        return true;
    }
    if (LoadedVisit.eof())
        return true;
    const ResultSet &v = LoadedVisit;
    setPhoto(QImage());
    txtvid->setText(appState().SelectedVid);
    ezVidCap1->hide();
    showPhotoBox();
    if (v.date(QStringLiteral("ddate")).isValid())
        dtpdate->setDate(v.date(QStringLiteral("ddate")));
    // Look-ups stay off while the loaded values are set, so no list drops down over a loaded
    // visit.
    LookupArmed = false;
    showVisit(v, {txtdept, txtemp, txtextention, cbofloor, txtvname, txtvAddress, txtvphone, txtvintime, txtvouttime,
                  cbovpurpose, txtvremarks, txtMaterialDeclare, txtAccessCardNo});
    copyText(txtCompanyName, v.value(QStringLiteral("CompanyName")));
    selectText(txtVisitorType, v.value(QStringLiteral("VisitorType")));
    hideLookups();
    LookupArmed = true;
    // Floor and extension stay as loaded; only choosing another department clears them.
    cbofloor->setEnabled(false);
    txtextention->setEnabled(false);
    selectText(cmbIDType, v.value(QStringLiteral("IDType")));
    copyText(txtIDNo, v.value(QStringLiteral("IDNo")));

    // VisitPhotos::load tries the desk's own file first, then the database's copy.
    setPhoto(VisitPhotos::load(*appState().Conn, appState().SelectedVid));
    if (m_photo.isNull()) {
        op().message(this, kNoPhotoLoad, Operator::Icon::None, Operator::Buttons::Ok);
        close();
        return false;
    }
    return true;
}

// Always true, so a check can end with return refuse(...).
bool VisitorEntryDialog::refuse(const QString &text, Operator::Icon icon, QWidget *focus)
{
    op().inform(this, text, icon);
    if (focus)
        focus->setFocus();
    return true;
}

// The checks of what was typed, in their order; true when one refused (after its message).
bool VisitorEntryDialog::refuseTypedFields(bool moveFocusToEmployee)
{
    using Icon = Operator::Icon;
    // In an edit the employee message leaves the focus where it is.
    if (txtemp->text().trimmed().isEmpty())
        return refuse(kEnterEmployee, Icon::Information, moveFocusToEmployee ? txtemp : nullptr);
    if (txtdept->text().isEmpty())
        return refuse(kEnterDepartment, Icon::Critical, txtdept);
    if (txtvid->text().isEmpty())
        return refuse(kNoId, Icon::Critical, txtvid);
    if (txtvname->text().trimmed().isEmpty())
        return refuse(kEnterVisitor, Icon::Information, txtvname);
    // A time is a complete time of day, or nothing at all; never half typed.
    const TypedTime in = readTime(txtvintime);
    // The box must pass ValidTime and read as a time unless blank; a blank in time passes the
    // format check and is refused just below, while a blank out time is allowed.
    if (!ValidTime(txtvintime->text()) || (!in.blank && !in.time))
        return refuse(kTimeFormat, Icon::Information, txtvintime);
    const TypedTime out = readTime(txtvouttime);
    if (!ValidTime(txtvouttime->text()) || (!out.blank && !out.time))
        return refuse(kTimeFormat, Icon::Information, txtvouttime);
    if (in.blank)
        return refuse(kEnterInTime, Icon::Critical, txtvintime);
    return false;
}

// The box takes more than the table keeps; say so before the server refuses it.
bool VisitorEntryDialog::refuseTooLong()
{
    if (txtMaterialDeclare->text().size() <= kMaterialColumn)
        return false;
    return refuse(kMaterialTooLong, Operator::Icon::Information, txtMaterialDeclare);
}

void VisitorEntryDialog::save()
{
    switch (Mode) {
    case WindowMode::New:
    case WindowMode::NewExisting: saveNewVisit(); break;
    case WindowMode::Edit: saveEditedVisit(); break;
    // Save is disabled while Idle; the case stays so the switch names every mode.
    case WindowMode::Idle: break;
    }
}

// Builds the row for the given day from the boxes. The counter is read back from the ID text; an
// ID that does not parse gives the counter of a default VisitId. outTime is never set here, so a
// new visit stores none; only saveEditedVisit fills it.
VisitRow VisitorEntryDialog::typedVisit(const QDate &day) const
{
    VisitRow v;
    v.vid = txtvid->text().trimmed();
    v.date = day;
    v.counter = VisitId::parse(v.vid).value_or(VisitId()).counter();
    v.name = txtvname->text().trimmed();
    v.address = txtvAddress->text().trimmed();
    v.phone = txtvphone->text().trimmed();
    v.extension = txtextention->text().trimmed();
    v.floor = cbofloor->currentText().trimmed();
    // Times are of the visit's day, whenever the visit is saved.
    if (const std::optional<QTime> in = readTime(txtvintime).time)
        v.inTime = QDateTime(v.date, *in);
    v.purpose = cbovpurpose->currentText();
    v.remarks = txtvremarks->text();
    v.companyName = txtCompanyName->text();
    v.material = txtMaterialDeclare->text();
    v.visitorType = txtVisitorType->currentText();
    v.accessCard = txtAccessCardNo->text();
    v.expiry = dtpExpiryDate->dateTime();
    v.employeeName = txtemp->text();
    v.idType = cmbIDType->currentText();
    v.idNo = txtIDNo->text();
    return v;
}

// The pass names the department by its typed name, where the visit stores its code. employeeCode
// copies v.paycode, empty for a new visit; EditedVisit::store sets it when the employee is found.
// path follows the ID, and NewVisit::store updates it when the visit moves to another ID.
PassRow VisitorEntryDialog::passRowOf(const VisitRow &v) const
{
    PassRow p;
    p.vid = v.vid;
    p.date = v.date;
    p.counter = v.counter;
    p.department = txtdept->text().trimmed();
    p.employee = txtemp->text().trimmed();
    p.employeeCode = v.paycode;
    p.name = v.name;
    p.address = v.address;
    p.phone = v.phone;
    p.extension = txtextention->text();
    p.floor = cbofloor->currentText();
    p.inTime = v.inTime;
    p.outTime = v.outTime;
    p.purpose = cbovpurpose->currentText();
    p.remarks = txtvremarks->text();
    p.path = v.path();
    p.visitorType = txtVisitorType->currentText().trimmed();
    p.accessCard = txtAccessCardNo->text().trimmed();
    p.material = txtMaterialDeclare->text().trimmed();
    p.expiry = v.expiry;
    p.employeeName = txtemp->text();
    p.companyName = txtCompanyName->text();
    p.idType = cmbIDType->currentText();
    p.idNo = txtIDNo->text();
    return p;
}

void VisitorEntryDialog::saveNewVisit()
{
    // An ID that does not parse, or one of another day than the date picker, means the date was
    // changed after the ID was proposed: on Yes, GetMax proposes an ID for the picked date.
    const std::optional<VisitId> shown = VisitId::parse(txtvid->text());
    if (!shown || shown->day() != dtpdate->date()) {
        if (!op().askYesNo(this, kDateChanged, Operator::Icon::Information))
            return;
        if (!GetMax())
            return;
    }
    // Even after a confirmed change of date, no visit is stored without what the checks ask for.
    if (refuseTypedFields(true))
        return;
    if (m_photo.isNull()) {
        op().message(this, kNoPhotoSave, Operator::Icon::None, Operator::Buttons::Ok);
        return;
    }
    if (refuseTooLong())
        return;
    VisitRow visit = typedVisit(dtpdate->date());
    PassRow pass = passRowOf(visit);
    StoreOutcome outcome;
    try {
        VisitQueries visits(*appState().Conn);
        // "Accounts " is the department Accounts, as the insert stores it.
        if (!visits.departmentExists(txtdept->text().trimmed())) {
            op().inform(this, kNoDepartment);
            return;
        }
        // The watch list comes first, then today's check-ins; a No to either question stores
        // nothing.
        if (!defaulter() || !checkInAgain(visits, visit))
            return;
        // The expected visit is linked in the visit's transaction, to the ID the visit is stored under.
        std::function<void(const QString &)> linkExpected;
        // The code is copied into the closure while visits is taken by reference; visits outlives
        // the call because store runs inside this block. The closure runs inside the visit's
        // transaction, so what it throws undoes the visit and leaves store.
        if (!m_expectedCode.isEmpty())
            linkExpected = [&visits, code = m_expectedCode](const QString &vid) {
                ExpectedQueries(visits.database()).linkArrival(code, vid);
            };
        outcome = NewVisit::store(visits, visit, pass, txtdept->text().trimmed(), m_photo, linkExpected);
    } catch (const DbError &e) {
        op().showError(this, e);
        // Thrown by linkArrival: an empty vid means the expected visit no longer exists, otherwise
        // it names the visit another desk linked to it.
        return;
    } catch (const ExpectedAlreadyArrived &taken) {
        // One expected visit, one arrival: the visit stays on screen, to be stored on its own if it is
        // another visitor after all.
        forgetExpected();
        op().inform(this,
                    taken.vid.isEmpty() ? kExpectedDeleted.arg(visit.name) : kExpectedTaken.arg(visit.name, taken.vid));
        return;
    }
    // Nothing stored: the visit stays on screen as typed, under the ID it had.
    if (tellNotStored(outcome, visit))
        return;
    VisitEvents::notifyChanged();
    // store wrote the ID it used back into visit and pass, so this message and the printed pass
    // show the stored ID.
    if (outcome.kind == StoreOutcome::StoredUnderAnotherId)
        op().inform(this, kIdTaken.arg(visit.vid));
    askToPrintPass(pass);
    cancel();
}

// Returns false only for the two stored kinds; every other kind gets its own message and leaves
// the form as typed.
bool VisitorEntryDialog::tellNotStored(const StoreOutcome &outcome, const VisitRow &visit)
{
    switch (outcome.kind) {
    case StoreOutcome::Stored:
    case StoreOutcome::StoredUnderAnotherId: return false;
    case StoreOutcome::DayFull: tellDayFull(visit.date); break;
    case StoreOutcome::NoDepartment: op().inform(this, kNoDepartment); break;
    case StoreOutcome::PhotoNotWritten:
        op().showError(this, DbError(kPhotoNotWritten.arg(QDir::toNativeSeparators(outcome.detail))));
        break;
    case StoreOutcome::Refused: op().showError(this, DbError(outcome.detail)); break;
    case StoreOutcome::Unknown:
        // The next Save looks for the visit under this ID first.
        txtvid->setText(visit.vid);
        op().inform(this, kOutcomeUnknown.arg(visit.vid, outcome.detail));
        break;
    }
    return true;
}

// No photo check is needed here: FILL_TEXT refuses to load a visit without one.
void VisitorEntryDialog::saveEditedVisit()
{
    if (refuseTypedFields(false) || refuseTooLong())
        return;
    // The visit's date never changes in an edit, and its times are of that date; a stored out time
    // keeps its own day.
    const QDate storedDay = LoadedVisit.eof() ? QDate() : LoadedVisit.date(QStringLiteral("ddate"));
    VisitRow visit = typedVisit(storedDay.isValid() ? storedDay : dtpdate->date());
    const QDateTime storedOut = LoadedVisit.eof() ? QDateTime() : LoadedVisit.dateTime(QStringLiteral("outtime"));
    if (const std::optional<QTime> out = readTime(txtvouttime).time)
        visit.outTime = QDateTime(storedOut.isValid() ? storedOut.date() : visit.date, *out);
    if (visit.outTime.isValid() && visit.inTime.isValid() && visit.outTime < visit.inTime) {
        // outBeforeIn builds the message from the two times.
        refuse(outBeforeIn(visit.outTime, visit.inTime), Operator::Icon::Information, txtvouttime);
        return;
    }
    // An edit stores these trimmed, as the operator sees them.
    for (QString *text :
         {&visit.companyName, &visit.material, &visit.visitorType, &visit.accessCard, &visit.remarks, &visit.purpose})
        *text = text->trimmed();
    PassRow pass = passRowOf(visit);
    VisitQueries visits(*appState().Conn);
    // A photo taken while editing replaces the visit's photo, pass or no pass.
    const StoreOutcome outcome =
        EditedVisit::store(visits, visit, pass, txtdept->text(), txtemp->text(), m_photoTaken ? m_photo : QImage());
    if (tellNotStored(outcome, visit))
        return;
    VisitEvents::notifyChanged();
    askToPrintPass(pass);
    cancel();
}

void VisitorEntryDialog::askToPrintPass(const PassRow &pass)
{
    if (op().message(this, kAskPrint, Operator::Icon::None, Operator::Buttons::YesNo) == Operator::Answer::Yes)
        cmdprint(pass);
}

// True when nobody on the watch list matches, or when the operator lets a matching visitor in
// after seeing the reason and the viewer; false on a server error, which stores nothing.
bool VisitorEntryDialog::defaulter()
{
    // What will be stored is compared: blanks around the name hide no one, nor do another spelling
    // or another address when the mobile or ID number is the same.
    const QString name = txtvname->text().trimmed();
    std::optional<WatchKeys::Match> match;
    try {
        match = WatchKeys::firstMatch(*appState().Conn, name, txtvphone->text(), txtIDNo->text());
    } catch (const DbError &e) {
        op().showError(this, e);
        return false;
    }
    if (!match)
        return true;
    op().inform(this, kMayBeDefaulter + QLatin1Char('\n') + WatchKeys::reason(*match));
    DefaulterViewerDialog viewer(this, name, txtvAddress->text().trimmed(), txtvphone->text().trimmed(),
                                 txtIDNo->text().trimmed());
    op().runModal(&viewer);
    return op().askYesNo(this, kLetIn, Operator::Icon::Information);
}

// Only the first matching visit still inside is asked about; with neither a mobile nor an ID
// number there is nothing to compare and the check passes. A failing insideOn throws DbError to
// saveNewVisit.
bool VisitorEntryDialog::checkInAgain(VisitQueries &visits, const VisitRow &visit)
{
    // The same person by mobile or ID number, checked in today at this desk or another and not out yet.
    const QString mobile = WatchKeys::mobileKey(visit.phone);
    const QString idNumber = WatchKeys::idKey(txtIDNo->text());
    if (mobile.isEmpty() && idNumber.isEmpty())
        return true;
    const ResultSet inside = visits.insideOn(visit.date);
    for (int i = 0; i < inside.recordCount(); ++i) {
        const auto field = [&inside, i](const char *name) {
            return inside.row(i).value(inside.columnIndex(QString::fromLatin1(name)));
        };
        // This very visit, stored by a Save that heard no answer, is no other check-in.
        if (ResultSet::toText(field("vid")) == visit.vid)
            continue;
        // Numbers are compared as the keys WatchKeys makes of them, so two spellings of the same
        // mobile or ID number count as one.
        const bool same = (!mobile.isEmpty() && WatchKeys::mobileKey(ResultSet::toText(field("phoneno"))) == mobile)
                          || (!idNumber.isEmpty() && WatchKeys::idKey(ResultSet::toText(field("IDNO"))) == idNumber);
        if (!same)
            continue;
        const QString desk = ResultSet::toText(field("Desk")).trimmed();
        const QString question =
            kAlreadyInside.arg(ResultSet::toDateTime(field("intime")).toString(QStringLiteral("HH:mm")),
                               desk.isEmpty() ? QStringLiteral("another desk") : desk,
                               ResultSet::toText(field("vid")));
        return op().askYesNo(this, question, Operator::Icon::Question);
    }
    return true;
}

// Outside the New modes no match is sought, so an edit hides any hint left on screen.
void VisitorEntryDialog::showWatchHint()
{
    std::optional<WatchKeys::Match> match;
    if (Mode == WindowMode::New || Mode == WindowMode::NewExisting) {
        try {
            match = WatchKeys::firstMatch(*appState().Conn, txtvname->text().trimmed(), txtvphone->text(),
                                          txtIDNo->text());
        } catch (const DbError &) {
            // Only a hint: Save checks again and says what failed.
        }
    }
    lblWatch->setText(match ? kMayBeDefaulter.trimmed() + QStringLiteral(": ") + WatchKeys::reason(*match) : QString());
    lblWatch->setVisible(match.has_value());
}

void VisitorEntryDialog::cmdprint(const PassRow &pass)
{
    // A pass needs its visit's ID; without one nothing is written or shown.
    if (pass.vid.isEmpty()) {
        op().message(this, kNoPassId, Operator::Icon::None, Operator::Buttons::Ok);
        return;
    }
    // The visit's photo file, as Save wrote it; the photo on screen where the file is gone.
    QByteArray photo = VisitPhotos::loadBytes(*appState().Conn, pass.vid);
    if (photo.isEmpty() && !m_photo.isNull())
        photo = VisitPhotos::jpeg(m_photo);
    // The pass report is shown only after writePass has committed its row and photo.
    try {
        VisitQueries(*appState().Conn).writePass(pass, photo);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    const AppState &s = appState();
    showVisitorPass(this, pass.vid, ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName}, s.CompName);
}

// An empty result hides the list. moveFirst after listing leaves the cursor on the first row,
// which Enter in the name box takes when nothing else was chosen.
void VisitorEntryDialog::showLookup(QListWidget *list, ResultSet &rows, QWidget *under,
                                    const std::function<QString(const QVector<QVariant> &)> &itemText)
{
    list->clear();
    if (rows.recordCount() == 0) {
        list->hide();
        return;
    }
    for (int i = 0; i < rows.recordCount(); ++i)
        list->addItem(itemText(rows.row(i)));
    rows.moveFirst();
    placeList(list, under);
}

// At most eight rows tall. Example: a box 150 wide, a longest entry of 300 and room of 400 give
// max(150, 220, 300) = 300, within the room, so 300; with room of only 100 the result is max(100,
// 150) = 150, never narrower than the box.
void VisitorEntryDialog::placeList(QListWidget *list, QWidget *under)
{
    const QPoint at = under->mapTo(this, QPoint(0, under->height()));
    const int rows = std::min(list->count(), 8);
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : fontMetrics().height() + 4;
    // As wide as its longest entry (an expected visitor's says when and whom), within the window.
    const int longest =
        list->sizeHintForColumn(0) + 2 * list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    const int room = width() - at.x() - 4;
    const int wide = std::max(std::min(std::max({under->width(), 220, longest}), room), under->width());
    list->setGeometry(at.x(), at.y(), wide, rows * rowHeight + 2 * list->frameWidth() + 4);
    list->raise();
    list->show();
}

void VisitorEntryDialog::lookUpDepartments()
{
    try {
        DeptLookup = VisitQueries(*appState().Conn).departmentsStartingWith(txtdept->text().trimmed());
    } catch (const DbError &) {
        // A look-up is a help to typing: when it fails, the box still takes the text.
        DeptLookup = ResultSet();
    }
    showLookup(lstdept, DeptLookup, txtdept, firstColumn);
}

void VisitorEntryDialog::chooseDepartment(int row, bool moveOn)
{
    // ResultSet positions are counted from 1, list rows from 0.
    if (row < 0 || row >= DeptLookup.recordCount())
        return;
    DeptLookup.setAbsolutePosition(row + 1);
    // The look-up is held off while the chosen name is set; extension and floor belong to the
    // previous department and are cleared.
    LookupArmed = false;
    txtdept->setText(DeptLookup.text(QStringLiteral("departmentname")));
    txtextention->clear();
    cbofloor->setCurrentIndex(0);
    LookupArmed = true;
    lstdept->hide();
    if (moveOn)
        moveOnFrom(txtdept);
}

void VisitorEntryDialog::lookUpEmployees()
{
    try {
        // The query runs for an empty box too; its rows are dropped just below.
        EmpLookup = VisitQueries(*appState().Conn).employeesStartingWith(txtemp->text().trimmed(),
                                                                         txtdept->text().trimmed());
    } catch (const DbError &) {
        // The box is free text: a failed look-up leaves it to the typing.
        EmpLookup = ResultSet();
    }
    // An emptied box asks for nobody.
    if (txtemp->text().trimmed().isEmpty())
        EmpLookup = ResultSet();
    showLookup(lstemp, EmpLookup, txtemp, employeeItem);
}

void VisitorEntryDialog::chooseEmployee(int row, bool moveOn)
{
    if (row < 0 || row >= EmpLookup.recordCount())
        return;
    EmpLookup.setAbsolutePosition(row + 1);
    LookupArmed = false;
    txtemp->setText(EmpLookup.text(QStringLiteral("EmpName")));
    // The employee's department, as choosing it from the department list would put it.
    if (txtdept->text().trimmed() != EmpLookup.text(QStringLiteral("departmentname"))) {
        txtdept->setText(EmpLookup.text(QStringLiteral("departmentname")));
        txtextention->clear();
        cbofloor->setCurrentIndex(0);
    }
    LookupArmed = true;
    lstemp->hide();
    lstdept->hide();
    if (moveOn)
        moveOnFrom(txtdept);
}

void VisitorEntryDialog::lookUpVisitors()
{
    try {
        NameLookup = VisitQueries(*appState().Conn).returningVisitorsStartingWith(txtvname->text().trimmed());
    } catch (const DbError &) {
        NameLookup = ResultSet();
    }
    // showLookup clears the list first, so the expected visits that offerExpected adds always come
    // above a fresh list of returning visitors.
    showLookup(lstvname, NameLookup, txtvname, firstColumn);
    offerExpected(txtvname->text().trimmed());
}

// Outside the New modes m_arriving stays empty and only returning visitors are listed.
void VisitorEntryDialog::offerExpected(const QString &typed)
{
    m_arriving.clear();
    if (Mode == WindowMode::New || Mode == WindowMode::NewExisting) {
        try {
            m_arriving = ExpectedQueries(*appState().Conn)
                             .arrivingStartingWith(QDate::currentDate(), typed, VisitQueries::LookupRows);
        } catch (const DbError &) {
            // The returning visitors are listed all the same; the visitor can be typed.
        }
    }
    // Inserting at row 0 from the last to the first leaves the expected visits in m_arriving's
    // order, in bold, above the returning visitors.
    for (qsizetype i = m_arriving.size() - 1; i >= 0; --i) {
        auto *item = new QListWidgetItem(expectedItem(m_arriving.at(i)));
        QFont bold = lstvname->font();
        bold.setBold(true);
        item->setFont(bold);
        lstvname->insertItem(0, item);
    }
    // The list is placed again here because showLookup hid it when no returning visitor matched.
    if (!m_arriving.isEmpty())
        placeList(lstvname, txtvname);
}

// Example: with two expected visits listed, row 1 chooses the second of them and row 3 chooses
// NameLookup's row 1.
void VisitorEntryDialog::chooseListedVisitor(int row, bool moveOn)
{
    if (row >= 0 && row < m_arriving.size())
        chooseExpected(m_arriving.at(row), moveOn);
    else
        chooseVisitor(row - int(m_arriving.size()), moveOn);
}

void VisitorEntryDialog::chooseExpected(const ExpectedVisit &v, bool moveOn)
{
    LookupArmed = false;
    txtvname->setText(v.name);
    txtCompanyName->setText(v.company);
    // Whole, as the expected visit keeps it, even where the box takes fewer characters when typed.
    txtvphone->clear();
    copyText(txtvphone, v.mobile);
    txtemp->setText(v.employee);
    txtdept->setText(v.department);
    txtextention->clear();
    cbofloor->setCurrentIndex(0);
    selectText(cbovpurpose, v.purpose);
    hideLookups();
    // The code Save links this arrival to, until cancel, a failed link or another visitor chosen
    // forgets it.
    m_expectedCode = v.code;
    lblExpectedLink->setText(
        kExpectedLink.arg(v.code, v.employee, v.time.isEmpty() ? QString() : QStringLiteral(", ") + v.time));
    lblExpectedLink->show();
    showWatchHint();
    if (moveOn)
        moveOnFrom(txtvname);
}

void VisitorEntryDialog::forgetExpected()
{
    m_expectedCode.clear();
    lblExpectedLink->clear();
    lblExpectedLink->hide();
}

// Returns true whenever it handled the Enter, including after a server error or a refused code, so
// the key does nothing more; false leaves Enter to the usual handling.
bool VisitorEntryDialog::takeScannedCode(QLineEdit *box)
{
    const QString code = box->text().trimmed();
    if ((Mode != WindowMode::New && Mode != WindowMode::NewExisting) || !ExpectedQueries::looksLikeCode(code))
        return false;
    std::optional<ExpectedVisit> found;
    try {
        found = ExpectedQueries(*appState().Conn).byCode(code);
    } catch (const DbError &e) {
        op().showError(this, e);
        return true;
    }
    const auto clearBox = [this, box] {
        LookupArmed = false;
        box->clear();
        hideLookups();
        LookupArmed = true;
        box->setFocus();
    };
    if (!found) {
        op().inform(this, kUnknownCode.arg(code.toUpper()));
        clearBox();
        return true;
    }
    if (found->arrived()) {
        op().inform(this, kCodeArrived.arg(found->name, found->code, found->vid));
        clearBox();
        return true;
    }
    // A code of another day needs the operator's Yes; on No the box is cleared.
    if (found->date != QDate::currentDate()
        && !op().askYesNo(this, kCodeOtherDay.arg(found->name, found->date.toString(QStringLiteral("dd/MM/yyyy"))))) {
        clearBox();
        return true;
    }
    chooseExpected(*found, true);
    return true;
}

void VisitorEntryDialog::showVisitorAt(int row)
{
    // Moves NameLookup's cursor to the row and fills only address and phone; the name box is not
    // touched.
    if (row < 0 || row >= NameLookup.recordCount())
        return;
    NameLookup.setAbsolutePosition(row + 1);
    // Whole, as a loaded visit shows them, even where the box takes fewer characters when typed.
    txtvAddress->clear();
    txtvphone->clear();
    copyText(txtvAddress, NameLookup.value(QStringLiteral("vaddress")));
    copyText(txtvphone, NameLookup.value(QStringLiteral("phoneno")));
}

void VisitorEntryDialog::chooseVisitor(int row, bool moveOn)
{
    if (row < 0 || row >= NameLookup.recordCount())
        return;
    showVisitorAt(row);
    // Another visitor than the expected one chosen before.
    forgetExpected();
    LookupArmed = false;
    txtvname->setText(NameLookup.text(QStringLiteral("vname")));
    lstvname->hide();
    ResultSet latest;
    try {
        latest = VisitQueries(*appState().Conn)
                     .latestVisitOf(NameLookup.value(QStringLiteral("vname")),
                                    NameLookup.value(QStringLiteral("vaddress")),
                                    NameLookup.value(QStringLiteral("phoneno")));
    } catch (const DbError &) {
        // What the visitor brings along is a help; the visit is typed without it.
        latest = ResultSet();
    }
    // Only an empty company box takes the company of the visitor's latest visit.
    if (!latest.eof() && txtCompanyName->text().trimmed().isEmpty()) {
        txtCompanyName->clear();
        copyText(txtCompanyName, latest.value(QStringLiteral("CompanyName")));
    }
    showWatchHint();
    // offerLastMet takes the focus to the employee list when it offers someone; otherwise the
    // focus moves on.
    if (moveOn && !offerLastMet(latest))
        moveOnFrom(txtvname);
}

// Offers the employee and department of the latest visit as a one-row employee list with the same
// columns as employeesStartingWith, so choosing it goes through chooseEmployee; not offered when
// the employee box already has text or either value is blank.
bool VisitorEntryDialog::offerLastMet(const ResultSet &latest)
{
    if (latest.eof() || !txtemp->text().trimmed().isEmpty())
        return false;
    const QString employee = latest.text(QStringLiteral("EmployeeName")).trimmed();
    const QString department = latest.text(QStringLiteral("departmentname")).trimmed();
    if (employee.isEmpty() || department.isEmpty())
        return false;
    EmpLookup = ResultSet({QStringLiteral("EmpName"), QStringLiteral("departmentname")}, {{employee, department}});
    showLookup(lstemp, EmpLookup, txtemp, employeeItem);
    lstemp->setCurrentRow(0);
    lstemp->setFocus();
    return true;
}

// Moves to the next enabled and empty box after this one, wrapping round. Example: from the name
// box it tries company, address, phone, employee, department, then the name box itself; a box not
// in the list starts at the employee box. With all filled, the focus goes to Purpose.
void VisitorEntryDialog::moveOnFrom(QWidget *box)
{
    const QList<QLineEdit *> order{txtemp, txtdept, txtvname, txtCompanyName, txtvAddress, txtvphone};
    const int from = int(order.indexOf(box));
    for (int step = 1; step <= order.size(); ++step) {
        QLineEdit *next = order.at((from + step) % order.size());
        if (next->isEnabled() && next->text().trimmed().isEmpty()) {
            next->setFocus();
            return;
        }
    }
    cbovpurpose->setFocus();
}

void VisitorEntryDialog::hideLookups()
{
    lstdept->hide();
    lstvname->hide();
    lstemp->hide();
}

bool VisitorEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Focus in one of the three boxes arms its look-up and hides the other boxes' lists; focus
    // anywhere else, except into a list, hides them all.
    if (type == QEvent::FocusIn) {
        if (watched == txtdept) {
            lstvname->hide();
            lstemp->hide();
            LookupArmed = true;
        } else if (watched == txtvname) {
            hideLookups();
            LookupArmed = true;
        } else if (watched == txtemp) {
            lstdept->hide();
            lstvname->hide();
            LookupArmed = true;
        } else if (watched != lstdept && watched != lstvname && watched != lstemp) {
            hideLookups();
        }
    } else if (type == QEvent::FocusOut && (watched == txtvname || watched == txtvphone)) {
        // The name or number typed so far is looked up on the watch list as the operator moves on.
        showWatchHint();
    } else if (type == QEvent::FocusOut && (watched == lstdept || watched == lstvname || watched == lstemp)) {
        // Leaving a list chooses its selected entry.
        auto *list = static_cast<QListWidget *>(watched);
        // This is how an entry picked with the arrow keys is taken when the operator tabs or
        // clicks away; it never moves the focus on.
        if (list->isVisible() && list->currentRow() >= 0) {
            if (list == lstdept)
                chooseDepartment(list->currentRow());
            else if (list == lstemp)
                chooseEmployee(list->currentRow());
            else
                chooseListedVisitor(list->currentRow());
        }
    } else if (type == QEvent::MouseButtonPress && watched == img1) {
        hideLookups();
    } else if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // A barcode reader types an invitation's code and Enter wherever the focus is.
        if ((watched == txtvname || watched == txtdept || watched == txtemp) && enter
            && takeScannedCode(static_cast<QLineEdit *>(watched)))
            return true;
        if ((watched == txtdept || watched == txtemp) && enter) {
            (watched == txtdept ? lstdept : lstemp)->hide();
            moveOnFrom(static_cast<QWidget *>(watched));
            return true;
        }
        // Takes the row under NameLookup's cursor (the first listed, or the one last clicked) when
        // there is one, then moves on.
        if (watched == txtvname && enter) {
            if (!NameLookup.eof() && !NameLookup.bof())
                txtvname->setText(NameLookup.text(QStringLiteral("vname")));
            lstvname->hide();
            moveOnFrom(txtvname);
            return true;
        }
        // Down is always eaten in these boxes. The name box shows its list again when it has
        // entries, even after it was hidden; the other boxes go into their list only while it is
        // shown.
        if ((watched == txtvname || watched == txtdept || watched == txtemp) && key == Qt::Key_Down) {
            QListWidget *list = watched == txtvname ? lstvname : watched == txtdept ? lstdept : lstemp;
            if (watched == txtvname && list->count() > 0)
                placeList(list, txtvname);
            if (list->isVisible()) {
                list->setFocus();
                if (list->currentRow() < 0)
                    list->setCurrentRow(0);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// While the camera captures, Close is refused so the window outlives the wait.
void VisitorEntryDialog::closeEvent(QCloseEvent *event)
{
    if (m_capturing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void VisitorEntryDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape closes an open look-up list; while a visit is on screen it does nothing more: a typed
    // visit is thrown away only by Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (lstdept->isVisible() || lstvname->isVisible() || lstemp->isVisible()) {
            event->accept();
            // Back to the list's box, never to a hidden list; nothing is chosen.
            QWidget *box = lstdept->hasFocus() ? txtdept : lstvname->hasFocus() ? txtvname : lstemp->hasFocus() ? txtemp : nullptr;
            for (QListWidget *list : {lstdept, lstvname, lstemp})
                list->setCurrentRow(-1);
            hideLookups();
            if (box)
                box->setFocus();
            return;
        }
        if (Mode != WindowMode::Idle) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void VisitorEntryDialog::showPhotoBox()
{
    ezVidCap1->hide();
    img1->show();
}

// Any photo set here counts as not taken; capture sets m_photoTaken after calling it.
void VisitorEntryDialog::setPhoto(const QImage &photo)
{
    m_photo = photo;
    m_photoTaken = false;
    img1->setPixmap(photo.isNull() ? QPixmap() : QPixmap::fromImage(photo));
}

// The button's caption is the camera's state: kCameraOn means the camera is off.
void VisitorEntryDialog::switchCamera()
{
    if (Command1->text() == kCameraOn) {
        QString why;
        if (!op().camera().switchOn(ezVidCap1, why)) {
            op().inform(this, why);
            return;
        }
        ezVidCap1->show();
        img1->hide();
        Command1->setText(kCameraOff);
    } else {
        op().camera().switchOff();
        showPhotoBox();
        Command1->setText(kCameraOn);
    }
}

// Null when the operator picks no file, without a message; a file that cannot be read is reported
// and also gives null.
QImage VisitorEntryDialog::photoFromFile()
{
    const QString picked = op().pickFile(this, QStringLiteral("Photo of the visitor"), QDir::homePath(),
                                         QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
    if (picked.isEmpty())
        return {};
    const QImage picture(picked);
    if (picture.isNull())
        op().inform(this, kPictureUnreadable.arg(QDir::toNativeSeparators(picked)));
    return picture;
}

// A photo needs an ID on screen, so Capture refuses until New, New (Existing) or Edit has set one.
void VisitorEntryDialog::capture()
{
    if (txtvid->text().isEmpty()) {
        op().inform(this, kNoCaptureId, Operator::Icon::Critical);
        return;
    }
    // The picture goes to a file of this window's own: the photo file of the visit is written at
    // Save, once the visit holds its ID, since another desk may be working under the same one.
    QTemporaryDir scratch;
    // The scratch folder and its file are removed when capture returns, after the picture has been
    // read into memory.
    const QString path = scratch.filePath(QStringLiteral("capture.jpg"));
    QImage photo;
    QString why;
    // The camera may take seconds, and the events of the wait reach the window: nothing of it runs
    // meanwhile, neither Save nor Close under the capture.
    QPointer<VisitorEntryDialog> alive(this);
    QPointer<QWidget> focus = focusWidget();
    m_capturing = true;
    setEnabled(false);
    const bool captured = op().camera().capture(path, why);
    // When the window was destroyed during the wait, no member may be touched.
    if (!alive)
        return;
    m_capturing = false;
    setEnabled(true);
    if (focus)
        focus->setFocus();
    if (captured) {
        photo = QImage(path);
        if (photo.isNull()) {
            op().message(this, kPictureUnreadable.arg(QDir::toNativeSeparators(path)), Operator::Icon::None,
                         Operator::Buttons::Ok);
            return;
        }
    } else if (why == Camera::notConnected()) {
        // Without a camera the photo may come from a picture file instead.
        photo = photoFromFile();
        if (photo.isNull())
            return;
    } else {
        op().message(this, why, Operator::Icon::None, Operator::Buttons::Ok);
        return;
    }
    // The camera is switched off once a photo is taken, so the photo box shows it in place of the
    // live view.
    op().camera().switchOff();
    showPhotoBox();
    setPhoto(photo);
    m_photoTaken = true;
    Command1->setText(kCameraOn);
}
