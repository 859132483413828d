/*
 * Lets the desk record when a visitor leaves: the operator finds the visit, sees it read-only,
 * types the out date and time, and saves. search reads appState().SelectedVid after the search
 * window closes, and pickScanned sets it from a scanned pass; both put the window in Search mode
 * before FILL_TEXT reads the visit into LoadedVisit and the boxes. save needs that mode and a
 * visitor ID on screen, and after a store it raises VisitEvents::notifyChanged and calls cancel,
 * which returns the window to Idle. Keys that no box takes are gathered in m_scanned, so a
 * scanner's ID followed by Enter reaches pickScanned.
 */
#include "VisitorOutDialog.h"

#include "ApostropheFilter.h"
#include "AppState.h"
#include "DefaulterQueries.h"
#include "InsideQueries.h"
#include "Operator.h"
#include "VisitEvents.h"
#include "VisitFields.h"
#include "VisitId.h"
#include "VisitQueries.h"
#include "VisitorSearchDialog.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <utility>

using namespace VisitFields;

namespace {
const QString kCaption = QStringLiteral("Visitor Out Entry");
const QString kDefaulter = QStringLiteral(" Visitor Is Defaulter You Can Not Delete It ");
const QString kTimeFormat = QStringLiteral("Enter The Correct Time Format");
// %1 is the text as scanned, not the form that VisitId::parse gives.
const QString kUnknownId = QStringLiteral("There is no visit with the visitor ID %1.");

} // namespace

VisitorOutDialog::VisitorOutDialog(QWidget *parent) : QDialog(parent)
{
    buildWindow();
    // load touches the widgets, so it can only run after buildWindow has made them.
    load();
}

void VisitorOutDialog::buildWindow()
{
    setObjectName(QStringLiteral("FrmVisitorOut"));
    setWindowTitle(kCaption);
    setFixedDialogFlags(this);

    QWidget *page = addVisitTab(this, SSTab1);
    const ContactGroup contact =
        makeContactGroup(page, "lblemp", QStringLiteral("Emp Name:-"), "lbldept", QStringLiteral("Dept Name:-"));
    QGroupBox *person = contact.group;
    txtemp = contact.employee;
    txtdept = contact.department;
    cbofloor = contact.floor;
    txtextention = contact.extension;

    auto *visitor = new QGroupBox(QStringLiteral("Visitor Details"), page);
    txtvid = makeBox(visitor, "txtvid", 12);
    dtpdate = makeDatePicker(visitor, "dtpdate");
    txtAccessCardNo = makeBox(visitor, "txtAccessCardNo", 50);
    txtvname = makeBox(visitor, "txtvname", 25);
    txtvAddress = makeBox(visitor, "txtvAddress", 50);
    txtvphone = makeBox(visitor, "txtvphone", 15);
    txtvintime = makeTimeBox(visitor, "txtvintime");
    txtvouttime = makeTimeBox(visitor, "txtvouttime");
    cbovpurpose = makeList(visitor, "cbovpurpose", purposes());
    txtMaterialDeclare = makeBox(visitor, "txtMaterialDeclare", 100);
    txtVisitorType = makeBox(visitor, "txtVisitorType", 50);
    txtvremarks = makeBox(visitor, "txtvremarks", 50);
    auto *grid = new QGridLayout(visitor);
    grid->setHorizontalSpacing(10);
    grid->setColumnMinimumWidth(2, 18);
    // Two label-and-box pairs share a row, starting at columns 0 and 3, with column 2 given a
    // minimum width of 18 between them; a span of 4 lets the address and remarks boxes run across
    // the row.
    const auto place = [grid](int row, int column, const char *name, const char *text, QWidget *box, int span = 1) {
        addGridRow(grid, row, column, name, QString::fromLatin1(text), box, span);
    };
    place(0, 0, "lblvid", "Visitor ID No.", txtvid);
    place(0, 3, "lbldate", "Date", dtpdate);
    place(1, 0, "lblvname", "Visitor Name", txtvname);
    place(1, 3, "lblvphone", "Phone No.", txtvphone);
    place(2, 0, "lblvAddress", "Visitor Address", txtvAddress, 4);
    place(3, 0, "lblvintime", "In Time", txtvintime);
    place(3, 3, "lblvouttime", "Out Time", txtvouttime);
    place(4, 0, "lblvpurpose", "Purpose", cbovpurpose);
    place(4, 3, "lblAccessCardNo", "Access Card No", txtAccessCardNo);
    place(5, 0, "lblVisitorType", "Visitor Type", txtVisitorType);
    place(5, 3, "lblMaterialDeclare", "Material Declare", txtMaterialDeclare);
    place(6, 0, "lblvremarks", "Remarks", txtvremarks, 4);
    for (QLineEdit *box : {txtvname, txtAccessCardNo, txtVisitorType, txtMaterialDeclare})
        box->setMinimumWidth(200);

    auto *outGroup = new QGroupBox(QStringLiteral("Out Time Entry"), page);
    outGroup->setObjectName(QStringLiteral("fraOutTime"));
    dtpOut = makeDatePicker(outGroup, "dtpOut");
    txtvouttimeOri = makeTimeBox(outGroup, "txtvouttimeOri");
    auto *outRow = new QHBoxLayout(outGroup);
    auto *outDateLabel = new QLabel(QStringLiteral("Date"), outGroup);
    outDateLabel->setBuddy(dtpOut);
    auto *outTimeLabel = new QLabel(QStringLiteral("Out Time"), outGroup);
    outTimeLabel->setBuddy(txtvouttimeOri);
    outRow->addWidget(outDateLabel);
    outRow->addWidget(dtpOut);
    outRow->addSpacing(18);
    outRow->addWidget(outTimeLabel);
    outRow->addWidget(txtvouttimeOri);
    outRow->addStretch();

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(person);
    pageLayout->addWidget(visitor);
    pageLayout->addWidget(outGroup);

    CmdSearch = makeButton(this, "CmdSearch", QStringLiteral("&Search"));
    CmdSearch->setToolTip(QStringLiteral("Search for the visit, or scan the visitor pass"));
    CmdSearch->setAccessibleDescription(CmdSearch->toolTip());
    CmdSave = makeButton(this, "CmdSave", QStringLiteral("&Save"));
    CmdCancel = makeButton(this, "CmdCancel", QStringLiteral("&Cancel"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("C&lose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {CmdSearch, CmdSave, CmdCancel, CmdClose})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addWidget(SSTab1);
    root->addLayout(buttons);
    root->addWidget(makeKeysLine(this, {addCommandKey(this, CmdSearch, QKeySequence(Qt::Key_F3)),
                                        addCommandKey(this, CmdSave, QKeySequence(Qt::CTRL | Qt::Key_S))}));
    root->setSizeConstraint(QLayout::SetFixedSize);

    // The operator searches, checks the out time, and saves.
    const QList<QWidget *> order{CmdSearch, dtpOut,          txtvouttimeOri, CmdSave,           CmdCancel,
                                 CmdClose,  txtAccessCardNo, txtVisitorType, txtMaterialDeclare};
    // Each widget is chained after the one before it, so Tab runs from Search through the out date
    // and time to the buttons, then to the three boxes that stay editable while idle.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(CmdSearch, &QPushButton::clicked, this, &VisitorOutDialog::search);
    connect(CmdSave, &QPushButton::clicked, this, &VisitorOutDialog::save);
    connect(CmdCancel, &QPushButton::clicked, this, &VisitorOutDialog::cancel);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    ApostropheFilter::install(this);
}

// The access card, visitor type and material boxes are not in this list; FILL_TEXT and cancel
// switch those three instead.
void VisitorOutDialog::disableShownOnly()
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtemp, txtdept, cbofloor, txtextention, txtvid, dtpdate, txtvname,
                                          txtvAddress, txtvphone, txtvintime, txtvouttime, cbovpurpose, txtvremarks})
        w->setEnabled(false);
}

void VisitorOutDialog::load()
{
    // The single tab is captioned with the company name from the application state.
    SSTab1->setTabText(0, appState().CompName);
    disableShownOnly();
    CmdSave->setEnabled(false);
    cbovpurpose->setCurrentIndex(0);
    dtpdate->setDate(QDate::currentDate());
    dtpOut->setDate(QDate::currentDate());
    // The in and out time boxes get the same minute as HH:mm, e.g. 14:05; save later reads only
    // txtvouttimeOri.
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    txtvintime->setText(now);
    txtvouttimeOri->setText(now);
    CmdSearch->setFocus(); // where a scanned pass is read
}

void VisitorOutDialog::search()
{
    // The buttons change before the search window opens; when no visit is chosen the window stays
    // in Search mode with nothing loaded.
    Mode = WindowMode::Search;
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
    CmdSearch->setEnabled(false);
    VisitorSearchDialog finder(this);
    op().runModal(&finder);
    if (!appState().SelectedVid.isEmpty()) {
        FILL_TEXT();
        CmdSave->setFocus();
    }
}

void VisitorOutDialog::pickScanned(const QString &vid)
{
    InsideQueries::Found found;
    try {
        // A text that parses as a VisitId is looked up in the form text() gives; anything else is
        // looked up exactly as scanned.
        const std::optional<VisitId> id = VisitId::parse(vid);
        found = InsideQueries(*appState().Conn).find(id ? id->text() : vid);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // When no visit is found, the visit already on screen, if any, is left as it was.
    if (!found.exists) {
        op().inform(this, kUnknownId.arg(vid));
        return;
    }
    // cancel clears any earlier visit and sets Mode to Idle, which is why the Search state is set
    // again right after it.
    cancel();
    Mode = WindowMode::Search;
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
    CmdSearch->setEnabled(false);
    // The ID returned by the lookup, not the scanned text, becomes SelectedVid.
    appState().SelectedVid = found.vid;
    FILL_TEXT();
    CmdSave->setFocus();
}

void VisitorOutDialog::FILL_TEXT()
{
    try {
        LoadedVisit = VisitQueries(*appState().Conn).visit(appState().SelectedVid);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // On a database error or a missing row the boxes keep their earlier content and Mode is
    // unchanged.
    if (LoadedVisit.eof())
        return;
    const ResultSet &v = LoadedVisit;
    txtvid->setText(appState().SelectedVid);
    // An invalid visit date leaves the date picker on whatever it showed before.
    if (v.date(QStringLiteral("ddate")).isValid())
        dtpdate->setDate(v.date(QStringLiteral("ddate")));
    // LookupArmed is held false only while showVisit fills the boxes.
    LookupArmed = false;
    showVisit(v, {txtdept, txtemp, txtextention, cbofloor, txtvname, txtvAddress, txtvphone, txtvintime, txtvouttime,
                  cbovpurpose, txtvremarks, txtMaterialDeclare, txtAccessCardNo});
    copyText(txtVisitorType, v.value(QStringLiteral("VisitorType")));
    // These three boxes are editable while idle; with a visit loaded they only show it, and cancel
    // opens them again.
    for (QLineEdit *box : {txtVisitorType, txtMaterialDeclare, txtAccessCardNo})
        box->setEnabled(false);
    LookupArmed = true;
    // Floor and extension are switched off again after showVisit has filled them.
    cbofloor->setEnabled(false);
    txtextention->setEnabled(false);
}

void VisitorOutDialog::save()
{
    // Nothing is stored unless search or pickScanned loaded a visit; an empty ID means the search
    // ended without one.
    if (Mode != WindowMode::Search)
        return;
    const QString vid = txtvid->text();
    if (vid.isEmpty())
        return;
    // A visit on the watch list is never let out here, whatever time was typed.
    try {
        if (DefaulterQueries(*appState().Conn).isListed(vid)) {
            op().inform(this, kDefaulter);
            return;
        }
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    const VisitFields::TypedTime typed = readTime(txtvouttimeOri);
    // Only a time of day is stored, and never one before the visitor came in.
    if (!typed.time) {
        op().inform(this, kTimeFormat);
        txtvouttimeOri->setFocus();
        return;
    }
    // With the out date on the visit's day, an in time of 10:00 and an out time of 09:30 give
    // outTime < inTime and the save is refused; a later out date lets 09:30 through.
    const QDateTime outTime(dtpOut->date(), *typed.time);
    // Without a loaded row the in time is invalid and the order check is skipped.
    const QDateTime inTime = LoadedVisit.eof() ? QDateTime() : LoadedVisit.dateTime(QStringLiteral("intime"));
    if (inTime.isValid() && outTime < inTime) {
        op().inform(this, outBeforeIn(outTime, inTime));
        txtvouttimeOri->setFocus();
        return;
    }
    try {
        // recordOutTime can report the watch list on its own, so the same refusal is given here as
        // before.
        if (VisitQueries(*appState().Conn).recordOutTime(vid, outTime) == VisitQueries::OutTime::OnWatchList) {
            op().inform(this, kDefaulter);
            return;
        }
    } catch (const DbError &e) {
        // Not stored: the visit stays on screen.
        op().showError(this, e);
        return;
    }
    // The focus goes back to Search, where a scanned pass is read, ready for the next visitor.
    VisitEvents::notifyChanged();
    cancel();
    CmdSearch->setFocus();
}

void VisitorOutDialog::cancel()
{
    // dtpOut and txtvouttimeOri are not reset here, so they keep the time from load or whatever
    // the operator typed.
    dtpdate->setDate(QDate::currentDate());
    for (QLineEdit *box : {txtemp, txtdept, txtvid, txtextention, txtvname, txtvAddress, txtvphone, txtvremarks})
        box->clear();
    cbofloor->setCurrentIndex(0);
    cbovpurpose->setCurrentIndex(0);
    disableShownOnly();
    CmdSave->setText(QStringLiteral("&Save"));
    CmdSearch->setEnabled(true);
    CmdSave->setEnabled(false);
    for (QLineEdit *box : {txtVisitorType, txtMaterialDeclare, txtAccessCardNo})
        box->setEnabled(true);
    Mode = WindowMode::Idle;
    // Emptying LoadedVisit makes save skip the in-time check until another visit is loaded.
    LoadedVisit = ResultSet();
}

void VisitorOutDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape with a visit on screen does what Cancel does; idle, it closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Mode != WindowMode::Idle) {
        // A partly gathered scan is dropped along with the visit.
        m_scanned.clear();
        event->accept();
        cancel();
        return;
    }
    // A barcode scanner types the visitor ID and Enter; keys that no box took arrive here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !m_scanned.isEmpty()) {
        event->accept();
        // std::exchange empties m_scanned before the lookup, so the next scan starts empty
        // whatever pickScanned does.
        pickScanned(std::exchange(m_scanned, QString()));
        return;
    }
    const QString typed = event->text();
    // Shift and keypad are allowed because a scanner sends them with ordinary characters, e.g.
    // Shift+A gives "A"; Ctrl or Alt makes the key a command, not part of a scan.
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // A single printable, non-space character is kept and consumed, so QDialog never sees it.
    if (plain && typed.size() == 1 && typed.front().isPrint() && !typed.front().isSpace()) {
        event->accept();
        m_scanned += typed;
        return;
    }
    // A scanner presses Shift for capitals; that ends no ID.
    const int key = event->key();
    if (key != Qt::Key_Shift && key != Qt::Key_CapsLock)
        m_scanned.clear();
    // Enter with nothing gathered and every other key left over get QDialog's own handling.
    QDialog::keyPressEvent(event);
}
