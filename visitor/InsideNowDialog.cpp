/*
 * Shows who is inside: a sorted, filtered grid of today's and earlier days' open visits under
 * three tabs, and a fourth tab of expected visitors not arrived yet. refresh reads everything from
 * the database, rebuilds the InsideModel behind the InsideFilter, reselects the kept visit,
 * retitles the tabs and emits countsChanged; it runs at start, on the timer, on visitsChanged and
 * on demand. A scanned or typed visitor ID plus Enter in the filter picks the visit, and Enter or
 * a double-click in the grid checks it out. Roll call and CSV export refresh first, then take
 * every model row.
 */
#include "InsideNowDialog.h"

#include "AppState.h"
#include "DeskIcons.h"
#include "ExpectedTodayList.h"
#include "ExpectedVisits.h"
#include "InsideFilter.h"
#include "InsideModel.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "RollCall.h"
#include "VisitEvents.h"
#include "VisitPhotos.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

namespace {
const QString kTitle = QStringLiteral("Inside Now \u2014 %1");
const QString kTabToday = QStringLiteral("Inside &Today (%1)");
const QString kTabOverstay = QStringLiteral("O&verstay (%1)");
const QString kTabNotCheckedOut = QStringLiteral("&Not Checked Out (%1)");
const QString kTabExpected = QStringLiteral("E&xpected (%1)");
const QString kAskCheckOut = QStringLiteral("Check out %1 (visitor ID %2) now?");
const QString kCheckedOut = QStringLiteral("%1 (%2) checked out at %3.");
const QString kDefaulter = QStringLiteral(" Visitor Is Defaulter You Can Not Delete It ");
const QString kBeforeIn = QStringLiteral("The out time %1 is before the visitor's in time %2.");
const QString kAlreadyOut = QStringLiteral("The visitor with ID %1 was checked out at %2.");
const QString kOutElsewhere = QStringLiteral("%1 (%2) has been checked out at another desk.");
const QString kGone = QStringLiteral("The visit %1 is no longer in the database.");
const QString kUnknownId = QStringLiteral("There is no visit with the visitor ID %1.");
const QString kSelectFirst = QStringLiteral("Select the visitor to check out.");
const QString kUpdated = QStringLiteral("Updated at %1.");
const QString kNotUpdated = QStringLiteral("Not updated at %1: %2");
const QString kSaved = QStringLiteral("%1 saved to %2.");
const QString kNotSaved = QStringLiteral("The list could not be saved to %1: %2");
const QString kStamp = QStringLiteral("dd/MM/yyyy HH:mm");

// Singular for one: 1 visitor, but 3 visitors.
QString visitorsText(int n)
{
    return n == 1 ? QStringLiteral("1 visitor") : QStringLiteral("%1 visitors").arg(n);
}

} // namespace

InsideNowDialog::InsideNowDialog(QWidget *parent) : QDialog(parent)
{
    buildWindow();
    // Changes announced through VisitEvents reload the lists.
    connect(&VisitEvents::instance(), &VisitEvents::visitsChanged, this, [this] { refresh(); });
    refresh();
    txtFilter->setFocus();
}

InsideNowDialog::~InsideNowDialog() = default;

void InsideNowDialog::buildWindow()
{
    setObjectName(QStringLiteral("frmInsideNow"));
    // A separate top-level window with minimise and maximise buttons, not a dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);

    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    txtFilter = makeBox(this, "txtFilter", 100);
    txtFilter->setPlaceholderText(
        QStringLiteral("Name, company, visitor ID or whom they meet \u2014 or scan the pass"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->setAccessibleDescription(
        QStringLiteral("Narrows the list as you type. Enter picks the visitor whose pass was scanned."));
    filterLabel->setBuddy(txtFilter);
    // The filter's key presses go to eventFilter first, for Enter and Down.
    txtFilter->installEventFilter(this);

    tabGroups = new QTabBar(this);
    tabGroups->setObjectName(QStringLiteral("tabGroups"));
    tabGroups->setAccessibleName(QStringLiteral("Show"));
    // The tab texts are set by showGroupCounts after each refresh; indexes 0 to 2 are the Group
    // values.
    tabGroups->addTab(QString());
    tabGroups->addTab(QString());
    tabGroups->addTab(QString());
    tabGroups->addTab(QString());
    tabGroups->setTabIcon(int(Group::Overstay), overstayIcon());
    tabGroups->setTabIcon(int(Group::NotCheckedOut), pastDayIcon());
    tabGroups->setExpanding(false);

    m_model = new InsideModel(this);
    m_filter = new InsideFilter(this);
    m_filter->setSourceModel(m_model);
    // Sorting uses the model's Qt::UserRole keys, so times sort as date-times and statuses by
    // rank.
    m_filter->setSortRole(Qt::UserRole);
    grdInside = new QTableView(this);
    grdInside->setObjectName(QStringLiteral("grdInside"));
    grdInside->setAccessibleName(QStringLiteral("Visitors inside"));
    grdInside->setModel(m_filter);
    grdInside->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInside->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInside->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInside->setTabKeyNavigation(false);
    grdInside->setSortingEnabled(true);
    // Earliest in time first.
    grdInside->sortByColumn(InsideModel::In, Qt::AscendingOrder);
    grdInside->setAlternatingRowColors(true);
    grdInside->setWordWrap(false);
    grdInside->verticalHeader()->hide();
    grdInside->verticalHeader()->setDefaultSectionSize(grdInside->fontMetrics().height() + 10);
    grdInside->horizontalHeader()->setStretchLastSection(true);
    grdInside->horizontalHeader()->setHighlightSections(false);
    grdInside->setIconSize(QSize(18, 18));
    grdInside->setMinimumSize(820, 380);
    // The grid's key presses also pass through eventFilter, so Enter checks out.
    grdInside->installEventFilter(this);

    grdExpectedToday = new ExpectedTodayList(this);
    grdExpectedToday->setObjectName(QStringLiteral("grdExpectedToday"));
    grdExpectedToday->setAccessibleName(QStringLiteral("Expected visitors not arrived yet"));
    // The two lists share one place in the layout; only one of them is visible at a time.
    grdExpectedToday->setMinimumSize(grdInside->minimumSize());
    grdExpectedToday->hide();

    imgPhoto = new QLabel(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setAccessibleName(QStringLiteral("Photo of the selected visitor"));
    imgPhoto->setFixedSize(180, 240);
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setFrameShape(QFrame::StyledPanel);
    lblSelected = new QLabel(this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    lblSelected->setFixedWidth(180);
    lblSelected->setWordWrap(true);
    lblSelected->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Plain text, so names from the database are never read as markup.
    lblSelected->setTextFormat(Qt::PlainText);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);

    CmdCheckOut = makeButton(this, "CmdCheckOut", QStringLiteral("Check &Out"));
    CmdRollCall = makeButton(this, "CmdRollCall", QStringLiteral("&Print Roll-Call"));
    CmdSaveCsv = makeButton(this, "CmdSaveCsv", QStringLiteral("&Save as CSV\u2026"));
    CmdRefresh = makeButton(this, "CmdRefresh", QStringLiteral("&Refresh"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("C&lose"));

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    // Timed refreshes run every RefreshSeconds, from the moment the window is built.
    tmrRefresh->setInterval(RefreshSeconds * 1000);
    tmrRefresh->start();

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(txtFilter, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(imgPhoto);
    side->addWidget(lblSelected);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(grdInside, 1);
    middle->addWidget(grdExpectedToday, 1);
    middle->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    for (QPushButton *b : {CmdCheckOut, CmdRollCall, CmdSaveCsv, CmdRefresh, CmdClose})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addLayout(filterRow);
    root->addWidget(tabGroups);
    root->addLayout(middle, 1);
    root->addLayout(buttons);

    const QList<QWidget *> order{txtFilter,   tabGroups,  grdInside,  CmdCheckOut,
                                 CmdRollCall, CmdSaveCsv, CmdRefresh, CmdClose};
    // Chains each widget to the next, so Tab runs through them in this order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(txtFilter, &QLineEdit::textChanged, this, [this](const QString &typed) {
        // Re-reads the selection, as filtering can drop the selected row.
        m_filter->setTyped(typed);
        showSelected();
    });
    connect(tabGroups, &QTabBar::currentChanged, this, [this](int tab) {
        // The expected tab swaps the grid for the expected list and leaves the filter's group as
        // it was, which showInsideList returns to.
        grdInside->setVisible(tab != ExpectedTab);
        grdExpectedToday->setVisible(tab == ExpectedTab);
        if (tab != ExpectedTab)
            m_filter->setGroup(Group(tab));
        showSelected();
    });
    connect(grdInside->selectionModel(), &QItemSelectionModel::selectionChanged, this, &InsideNowDialog::showSelected);
    connect(grdInside, &QAbstractItemView::doubleClicked, this, &InsideNowDialog::checkOutSelected);
    connect(CmdCheckOut, &QPushButton::clicked, this, &InsideNowDialog::checkOutSelected);
    connect(CmdRollCall, &QPushButton::clicked, this, &InsideNowDialog::printRollCall);
    connect(CmdSaveCsv, &QPushButton::clicked, this, &InsideNowDialog::saveCsv);
    // Only a Refresh pressed by the operator shows a database error in a message box.
    connect(CmdRefresh, &QPushButton::clicked, this, [this] { refresh(true); });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(tmrRefresh, &QTimer::timeout, this, [this] { refresh(); });
    resize(1240, 660);
}

bool InsideNowDialog::refresh(bool askedFor)
{
    // One moment serves all the queries and the overstay test, so counts and flags agree.
    const QDateTime now = QDateTime::currentDateTime();
    QList<InsideVisit> today;
    QList<InsideVisit> past;
    int pastCount = 0;
    int visitsToday = 0;
    QList<ExpectedVisit> expected;
    try {
        // All lists and counts come from one InsideQueries; any DbError leaves the shown lists as
        // they were.
        InsideQueries queries(*appState().Conn);
        today = queries.insideSince(now.date());
        past = queries.notCheckedOutBefore(now.date());
        pastCount = queries.notCheckedOutCountBefore(now.date());
        visitsToday = queries.visitsOn(now.date());
        expected = ExpectedQueries(*appState().Conn).notArrivedOn(now.date());
    } catch (const DbError &e) {
        // The timer tries again; a message box every half minute would bury the desk.
        lblStatus->setText(kNotUpdated.arg(now.toString(QStringLiteral("HH:mm:ss")), e.description()));
        if (askedFor)
            op().showError(this, e);
        return false;
    }
    // Taken before setRows resets the model, which clears the selection and frees the rows the
    // pointer points into.
    const QString kept = selectedVisit() ? selectedVisit()->vid : QString();
    m_model->setRows(today, past, now);
    m_notCheckedOut = pastCount;
    // The overstay count starts at zero and is summed from the new rows below.
    m_counts = DeskCounts{visitsToday, int(today.size()), 0, int(expected.size())};
    grdExpectedToday->setVisits(expected, now);
    for (const InsideModel::Row &r : m_model->rows())
        m_counts.overstaying += r.overstay ? 1 : 0;
    showGroupCounts();
    // The kept visit is selected again only if it is still inside and passes the current tab and
    // typed filter.
    if (!kept.isEmpty() && m_model->rowOf(kept) >= 0) {
        const QModelIndex at = m_filter->mapFromSource(m_model->index(m_model->rowOf(kept), 0));
        if (at.isValid())
            grdInside->selectRow(at.row());
    }
    showSelected();
    lblStatus->setText(kUpdated.arg(now.toString(QStringLiteral("HH:mm:ss"))));
    // Listeners get the counts after the grid and tabs show them.
    emit countsChanged(m_counts);
    return true;
}

void InsideNowDialog::showGroupCounts()
{
    // The title counts today's visitors inside; those from earlier days show only on their tab.
    setWindowTitle(kTitle.arg(visitorsText(m_counts.insideNow)));
    tabGroups->setTabText(int(Group::Today), kTabToday.arg(m_counts.insideNow));
    tabGroups->setTabText(int(Group::Overstay), kTabOverstay.arg(m_counts.overstaying));
    tabGroups->setTabText(int(Group::NotCheckedOut), kTabNotCheckedOut.arg(m_notCheckedOut));
    tabGroups->setTabText(ExpectedTab, kTabExpected.arg(m_counts.expected));
    // Columns are sized again, as the new rows' texts may be wider.
    grdInside->resizeColumnsToContents();
}

void InsideNowDialog::showInsideList()
{
    // Back from the expected visitors to the group the filter shows.
    if (tabGroups->currentIndex() == ExpectedTab)
        tabGroups->setCurrentIndex(int(m_filter->group()));
}

const InsideVisit *InsideNowDialog::selectedVisit() const
{
    // Single selection, so at most one row; its proxy index is mapped to the model row.
    const QModelIndexList rows = grdInside->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const QModelIndex source = m_filter->mapToSource(rows.first());
    // The pointer is into the model's rows and lasts only until the next setRows.
    return source.isValid() ? &m_model->at(source.row()).visit : nullptr;
}

void InsideNowDialog::showSelected()
{
    // The expected have not come in: there is no one of theirs to check out.
    const InsideVisit *v = tabGroups->currentIndex() == ExpectedTab ? nullptr : selectedVisit();
    CmdCheckOut->setEnabled(v != nullptr);
    if (!v) {
        imgPhoto->clear();
        lblSelected->clear();
        return;
    }
    // The photo is read from the database each time the selection changes.
    const QImage photo = VisitPhotos::load(*appState().Conn, v->vid);
    if (photo.isNull())
        imgPhoto->setText(QStringLiteral("No photo"));
    else
        imgPhoto->setPixmap(QPixmap::fromImage(
            photo.scaled(imgPhoto->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    lblSelected->setText(v->name + QLatin1Char('\n') + v->vid);
}

bool InsideNowDialog::selectVisit(const QString &vid)
{
    // Returns false when the ID is not in the model, or when the typed filter hides its row.
    const int source = m_model->rowOf(vid);
    if (source < 0)
        return false;
    const InsideModel::Row &r = m_model->at(source);
    // The visit shows in its own group; an overstay shows in both of today's tabs.
    if (r.pastDay)
        tabGroups->setCurrentIndex(int(Group::NotCheckedOut));
    else if (tabGroups->currentIndex() == ExpectedTab || m_filter->group() == Group::NotCheckedOut
             || (m_filter->group() == Group::Overstay && !r.overstay))
        tabGroups->setCurrentIndex(int(Group::Today));
    // After the tab switch the row may still be filtered out by the typed text.
    const QModelIndex at = m_filter->mapFromSource(m_model->index(source, 0));
    if (!at.isValid())
        return false;
    grdInside->selectRow(at.row());
    grdInside->scrollTo(at);
    grdInside->setFocus();
    return true;
}

void InsideNowDialog::pickTyped()
{
    const QString typed = txtFilter->text().trimmed();
    // A scanned pass: the whole text is a visitor ID.
    if (!typed.isEmpty() && selectVisit(typed))
        return;
    // Otherwise the first row the filter lists is picked, as the typed text matched a name,
    // company or employee.
    if (m_filter->rowCount() > 0) {
        showInsideList();
        grdInside->selectRow(0);
        grdInside->setFocus();
        return;
    }
    if (typed.isEmpty())
        return;
    // Nothing listed matches: the database tells whether the ID is unknown, already out, or inside
    // but not loaded yet.
    InsideQueries::Found found;
    try {
        found = InsideQueries(*appState().Conn).find(typed);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    if (!found.exists)
        op().inform(this, kUnknownId.arg(typed));
    else if (found.outTime.isValid())
        op().inform(this, kAlreadyOut.arg(found.vid, found.outTime.toString(kStamp)));
    // Still inside but not listed yet: another desk has just let the visitor in.
    else if (refresh(true) && selectVisit(found.vid))
        return;
    // Left selected, so the next scan or typing replaces it.
    txtFilter->selectAll();
    txtFilter->setFocus();
}

void InsideNowDialog::checkOutSelected()
{
    const InsideVisit *selected = selectedVisit();
    if (!selected) {
        op().inform(this, kSelectFirst);
        return;
    }
    // A copy, since a timed refresh while the question is open can free the row the pointer points
    // into.
    const InsideVisit v = *selected;
    if (!op().askYesNo(this, kAskCheckOut.arg(v.name, v.vid)))
        return;
    // Stored to the minute, as the out-entry window stores it.
    const QDateTime now = QDateTime::currentDateTime();
    // Seconds dropped: 14:37:52 becomes 14:37.
    const QDateTime outTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    InsideQueries::CheckOutResult result;
    try {
        result = InsideQueries(*appState().Conn).checkOut(v.vid, outTime);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    switch (result.outcome) {
    case InsideQueries::CheckOut::Stored:
        // Announces the change so windows listening to VisitEvents reload.
        VisitEvents::notifyChanged();
        lblStatus->setText(kCheckedOut.arg(v.name, v.vid, outTime.toString(QStringLiteral("HH:mm"))));
        // Ready for the next pass to be scanned.
        txtFilter->clear();
        txtFilter->setFocus();
        return;
    // The visit stays open and the list is not reloaded.
    case InsideQueries::CheckOut::OnWatchList: op().inform(this, kDefaulter); return;
    case InsideQueries::CheckOut::BeforeIn:
        op().inform(this, kBeforeIn.arg(outTime.toString(kStamp), result.inTime.toString(kStamp)));
        return;
    // AlreadyOut and Gone mean the listed row is stale, so they break to the refresh below; the
    // other outcomes return.
    case InsideQueries::CheckOut::AlreadyOut: op().inform(this, kOutElsewhere.arg(v.name, v.vid)); break;
    case InsideQueries::CheckOut::Gone: op().inform(this, kGone.arg(v.vid)); break;
    }
    refresh();
}

RollCall InsideNowDialog::rollCall() const
{
    RollCall call;
    call.organisation = appState().CompName;
    call.printedAt = QDateTime::currentDateTime();
    // Every model row goes in, whatever the tab and typed filter show; past-day rows land in
    // notCheckedOut, the rest in inside.
    for (const InsideModel::Row &r : m_model->rows()) {
        RollCall::Entry e;
        const InsideVisit &v = r.visit;
        e.vid = v.vid;
        e.name = v.name;
        e.company = v.company;
        e.employee = v.employee;
        e.department = v.department;
        e.visitorType = v.visitorType;
        e.accessCard = v.accessCard;
        e.inTime = v.inTime;
        e.validUntil = v.validUntil;
        e.overstay = r.overstay;
        // A thumbnail is all a page needs, and keeps the PDF small.
        const QImage photo = VisitPhotos::load(*appState().Conn, v.vid);
        if (!photo.isNull())
            e.photo = photo.scaled(240, 320, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        (r.pastDay ? call.notCheckedOut : call.inside) << e;
    }
    return call;
}

void InsideNowDialog::printRollCall()
{
    // What the building holds at the moment of printing, not at the last timed refresh.
    refresh();
    showRollCall(this, rollCall());
}

void InsideNowDialog::saveCsv()
{
    // As with printing, the lists are read again before writing.
    refresh();
    const RollCall call = rollCall();
    // Suggests a name in the program folder stamped with the roll call's time to the minute.
    const QString suggested =
        programPath(QStringLiteral("Inside-%1.csv")).arg(call.printedAt.toString(QStringLiteral("yyyyMMdd-HHmm")));
    const QString path =
        op().pickSaveFile(this, QStringLiteral("Save the list as CSV"), suggested, QStringLiteral("CSV files (*.csv)"));
    // An empty path ends here without writing.
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(call.csv()) < 0 || !file.commit()) {
        op().inform(this, kNotSaved.arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    lblStatus->setText(
        kSaved.arg(visitorsText(int(call.inside.size() + call.notCheckedOut.size())), QDir::toNativeSeparators(path)));
}

bool InsideNowDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // A scanner types the visitor ID and Enter into the filter.
        if (watched == txtFilter && enter) {
            pickTyped();
            // Returning true keeps Enter from reaching the line edit or the dialog's default
            // button.
            return true;
        }
        // Down leaves the filter for the first listed row, going back from the expected tab first.
        if (watched == txtFilter && key == Qt::Key_Down && m_filter->rowCount() > 0) {
            showInsideList();
            grdInside->selectRow(0);
            grdInside->setFocus();
            return true;
        }
        if (watched == grdInside && enter) {
            checkOutSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InsideNowDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape first empties the filter, then closes the window.
    if (event->key() == Qt::Key_Escape && !txtFilter->text().isEmpty()) {
        event->accept();
        txtFilter->clear();
        txtFilter->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}
