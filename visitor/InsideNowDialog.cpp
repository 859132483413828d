#include "InsideNowDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "RollCall.h"
#include "VisitEvents.h"
#include "VisitPhotos.h"
#include "WidgetHelpers.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

namespace {
const QString kTitle = QStringLiteral("Inside Now \u2014 %1");
const QString kTabToday = QStringLiteral("Inside &Today (%1)");
const QString kTabOverstay = QStringLiteral("O&verstay (%1)");
const QString kTabNotCheckedOut = QStringLiteral("&Not Checked Out (%1)");
const QString kOverstay = QStringLiteral("Overstay");
const QString kNotCheckedOut = QStringLiteral("Not checked out");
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
const QStringList kCaptions = {QStringLiteral("Status"),       QStringLiteral("Visitor ID"),
                               QStringLiteral("Name"),         QStringLiteral("Company"),
                               QStringLiteral("To Meet"),      QStringLiteral("Department"),
                               QStringLiteral("In Time"),      QStringLiteral("Valid Until"),
                               QStringLiteral("Visitor Type"), QStringLiteral("Access Card")};
enum ColumnIndex { Status, Vid, Name, Company, ToMeet, Department, In, ValidUntil, Type, Card };

// Readable on any palette, high contrast included: the row sets its text colour with its shade.
const QColor kOverstayShade(0xff, 0xe4, 0xa8);
const QColor kPastShade(0xe2, 0xe6, 0xec);

QString visitorsText(int n)
{
    return n == 1 ? QStringLiteral("1 visitor") : QStringLiteral("%1 visitors").arg(n);
}

QIcon overstayIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(16, 3);
    triangle.lineTo(30, 28);
    triangle.lineTo(2, 28);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x5a, 0x2a, 0x00), 2));
    p.setBrush(QColor(0xf0, 0x9a, 0x1a));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 11), QPointF(16, 19));
    p.drawPoint(QPointF(16, 24));
    p.end();
    return QIcon(pixmap);
}

QIcon pastDayIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x3d, 0x4a), 2.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
    p.end();
    return QIcon(pixmap);
}

} // namespace

// The visits without an out time, with their group and whether they overstay, as of the refresh.
class InsideModel : public QAbstractTableModel
{
public:
    struct Row
    {
        InsideVisit visit;
        bool overstay = false;
        bool pastDay = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<InsideVisit> &today, const QList<InsideVisit> &past, const QDateTime &now)
    {
        beginResetModel();
        m_rows.clear();
        m_today = now.date();
        for (const InsideVisit &v : today)
            m_rows << Row{v, v.overstaying(now), false};
        for (const InsideVisit &v : past)
            m_rows << Row{v, false, true};
        endResetModel();
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(int row) const { return m_rows.at(row); }

    int rowOf(const QString &vid) const
    {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).visit.vid.compare(vid, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(kCaptions.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return kCaptions.value(section);
        return {};
    }

    QString timeText(const QDateTime &when) const
    {
        if (!when.isValid())
            return QString();
        return when.date() == m_today ? when.toString(QStringLiteral("HH:mm")) : when.toString(kStamp);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row &r = m_rows.at(index.row());
        const InsideVisit &v = r.visit;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            switch (index.column()) {
            case Status: return r.overstay ? kOverstay : r.pastDay ? kNotCheckedOut : QString();
            case Vid: return v.vid;
            case Name: return v.name;
            case Company: return v.company;
            case ToMeet: return v.employee;
            case Department: return v.department;
            case In: return timeText(v.inTime);
            case ValidUntil: return timeText(v.validUntil);
            case Type: return v.visitorType;
            case Card: return v.accessCard;
            }
            break;
        case Qt::UserRole: // what the column sorts by
            switch (index.column()) {
            case Status: return r.overstay ? 0 : r.pastDay ? 2 : 1;
            case In: return v.inTime;
            case ValidUntil: return v.validUntil.isValid() ? v.validUntil : QDateTime(QDate(9999, 12, 31), QTime());
            default: return data(index, Qt::DisplayRole).toString().toLower();
            }
        case Qt::DecorationRole:
            if (index.column() == Status && (r.overstay || r.pastDay)) {
                static const QIcon overstay = overstayIcon();
                static const QIcon past = pastDayIcon();
                return r.overstay ? overstay : past;
            }
            break;
        case Qt::BackgroundRole:
            if (r.overstay)
                return kOverstayShade;
            if (r.pastDay)
                return kPastShade;
            break;
        case Qt::ForegroundRole:
            if (r.overstay || r.pastDay)
                return QColor(Qt::black);
            break;
        case Qt::ToolTipRole:
            if (r.overstay)
                return QStringLiteral("Valid until %1 has passed").arg(v.validUntil.toString(kStamp));
            if (r.pastDay)
                return QStringLiteral("Came in on %1 and was never checked out").arg(v.inTime.toString(kStamp));
            break;
        default: break;
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QList<Row> m_rows;
    QDate m_today;
};

// The rows of the chosen tab that hold what the operator typed.
class InsideFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setGroup(InsideNowDialog::Group group)
    {
        m_group = group;
        invalidateFilter();
    }
    void setTyped(const QString &typed)
    {
        m_typed = typed.trimmed();
        invalidateFilter();
    }
    InsideNowDialog::Group group() const { return m_group; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        const InsideModel::Row &r = static_cast<const InsideModel *>(sourceModel())->at(sourceRow);
        switch (m_group) {
        case InsideNowDialog::Group::Today:
            if (r.pastDay)
                return false;
            break;
        case InsideNowDialog::Group::Overstay:
            if (!r.overstay)
                return false;
            break;
        case InsideNowDialog::Group::NotCheckedOut:
            if (!r.pastDay)
                return false;
            break;
        }
        if (m_typed.isEmpty())
            return true;
        for (const QString &field : {r.visit.name, r.visit.company, r.visit.vid, r.visit.employee})
            if (field.contains(m_typed, Qt::CaseInsensitive))
                return true;
        return false;
    }

private:
    InsideNowDialog::Group m_group = InsideNowDialog::Group::Today;
    QString m_typed;
};

InsideNowDialog::InsideNowDialog(QWidget *parent) : QDialog(parent)
{
    buildWindow();
    connect(&VisitEvents::instance(), &VisitEvents::visitsChanged, this, [this] { refresh(); });
    refresh();
    txtFilter->setFocus();
}

InsideNowDialog::~InsideNowDialog() = default;

void InsideNowDialog::buildWindow()
{
    setObjectName(QStringLiteral("frmInsideNow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);

    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    txtFilter = makeBox(this, "txtFilter", 100);
    txtFilter->setPlaceholderText(
        QStringLiteral("Name, company, visitor ID or whom they meet \u2014 or scan the pass"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->setAccessibleDescription(
        QStringLiteral("Narrows the list as you type. Enter picks the visitor whose pass was scanned."));
    filterLabel->setBuddy(txtFilter);
    txtFilter->installEventFilter(this);

    tabGroups = new QTabBar(this);
    tabGroups->setObjectName(QStringLiteral("tabGroups"));
    tabGroups->setAccessibleName(QStringLiteral("Show"));
    tabGroups->addTab(QString());
    tabGroups->addTab(QString());
    tabGroups->addTab(QString());
    tabGroups->setTabIcon(int(Group::Overstay), overstayIcon());
    tabGroups->setTabIcon(int(Group::NotCheckedOut), pastDayIcon());
    tabGroups->setExpanding(false);

    m_model = new InsideModel(this);
    m_filter = new InsideFilter(this);
    m_filter->setSourceModel(m_model);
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
    grdInside->sortByColumn(In, Qt::AscendingOrder);
    grdInside->setAlternatingRowColors(true);
    grdInside->setWordWrap(false);
    grdInside->verticalHeader()->hide();
    grdInside->verticalHeader()->setDefaultSectionSize(grdInside->fontMetrics().height() + 10);
    grdInside->horizontalHeader()->setStretchLastSection(true);
    grdInside->horizontalHeader()->setHighlightSections(false);
    grdInside->setIconSize(QSize(18, 18));
    grdInside->setMinimumSize(820, 380);
    grdInside->installEventFilter(this);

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
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(txtFilter, &QLineEdit::textChanged, this, [this](const QString &typed) {
        m_filter->setTyped(typed);
        showSelected();
    });
    connect(tabGroups, &QTabBar::currentChanged, this, [this](int tab) {
        m_filter->setGroup(Group(tab));
        showSelected();
    });
    connect(grdInside->selectionModel(), &QItemSelectionModel::selectionChanged, this, &InsideNowDialog::showSelected);
    connect(grdInside, &QAbstractItemView::doubleClicked, this, &InsideNowDialog::checkOutSelected);
    connect(CmdCheckOut, &QPushButton::clicked, this, &InsideNowDialog::checkOutSelected);
    connect(CmdRollCall, &QPushButton::clicked, this, &InsideNowDialog::printRollCall);
    connect(CmdSaveCsv, &QPushButton::clicked, this, &InsideNowDialog::saveCsv);
    connect(CmdRefresh, &QPushButton::clicked, this, [this] { refresh(true); });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(tmrRefresh, &QTimer::timeout, this, [this] { refresh(); });
    resize(1240, 660);
}

bool InsideNowDialog::refresh(bool askedFor)
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<InsideVisit> today;
    QList<InsideVisit> past;
    int pastCount = 0;
    int visitsToday = 0;
    try {
        InsideQueries queries(*appState().Conn);
        today = queries.insideSince(now.date());
        past = queries.notCheckedOutBefore(now.date());
        pastCount = queries.notCheckedOutCountBefore(now.date());
        visitsToday = queries.visitsOn(now.date());
    } catch (const DbError &e) {
        // The timer tries again; a message box every half minute would bury the desk.
        lblStatus->setText(kNotUpdated.arg(now.toString(QStringLiteral("HH:mm:ss")), e.description()));
        if (askedFor)
            op().showError(this, e);
        return false;
    }
    const QString kept = selectedVisit() ? selectedVisit()->vid : QString();
    m_model->setRows(today, past, now);
    m_notCheckedOut = pastCount;
    m_counts = DeskCounts{visitsToday, int(today.size()), 0};
    for (const InsideModel::Row &r : m_model->rows())
        m_counts.overstaying += r.overstay ? 1 : 0;
    showGroupCounts();
    if (!kept.isEmpty() && m_model->rowOf(kept) >= 0) {
        const QModelIndex at = m_filter->mapFromSource(m_model->index(m_model->rowOf(kept), 0));
        if (at.isValid())
            grdInside->selectRow(at.row());
    }
    showSelected();
    lblStatus->setText(kUpdated.arg(now.toString(QStringLiteral("HH:mm:ss"))));
    emit countsChanged(m_counts);
    return true;
}

void InsideNowDialog::showGroupCounts()
{
    setWindowTitle(kTitle.arg(visitorsText(m_counts.insideNow)));
    tabGroups->setTabText(int(Group::Today), kTabToday.arg(m_counts.insideNow));
    tabGroups->setTabText(int(Group::Overstay), kTabOverstay.arg(m_counts.overstaying));
    tabGroups->setTabText(int(Group::NotCheckedOut), kTabNotCheckedOut.arg(m_notCheckedOut));
    grdInside->resizeColumnsToContents();
}

const InsideVisit *InsideNowDialog::selectedVisit() const
{
    const QModelIndexList rows = grdInside->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const QModelIndex source = m_filter->mapToSource(rows.first());
    return source.isValid() ? &m_model->at(source.row()).visit : nullptr;
}

void InsideNowDialog::showSelected()
{
    const InsideVisit *v = selectedVisit();
    CmdCheckOut->setEnabled(v != nullptr);
    if (!v) {
        imgPhoto->clear();
        lblSelected->clear();
        return;
    }
    const QImage photo(VisitPhotos::localPath(v->vid));
    if (photo.isNull())
        imgPhoto->setText(QStringLiteral("No photo"));
    else
        imgPhoto->setPixmap(QPixmap::fromImage(
            photo.scaled(imgPhoto->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    lblSelected->setText(v->name + QLatin1Char('\n') + v->vid);
}

bool InsideNowDialog::selectVisit(const QString &vid)
{
    const int source = m_model->rowOf(vid);
    if (source < 0)
        return false;
    const InsideModel::Row &r = m_model->at(source);
    // The visit shows in its own group; an overstay shows in both of today's tabs.
    if (r.pastDay)
        tabGroups->setCurrentIndex(int(Group::NotCheckedOut));
    else if (m_filter->group() == Group::NotCheckedOut || (m_filter->group() == Group::Overstay && !r.overstay))
        tabGroups->setCurrentIndex(int(Group::Today));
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
    if (m_filter->rowCount() > 0) {
        grdInside->selectRow(0);
        grdInside->setFocus();
        return;
    }
    if (typed.isEmpty())
        return;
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
    const InsideVisit v = *selected;
    if (!op().askYesNo(this, kAskCheckOut.arg(v.name, v.vid)))
        return;
    // Stored to the minute, as the out-entry window stores it.
    const QDateTime now = QDateTime::currentDateTime();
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
        VisitEvents::notifyChanged();
        lblStatus->setText(kCheckedOut.arg(v.name, v.vid, outTime.toString(QStringLiteral("HH:mm"))));
        // Ready for the next pass to be scanned.
        txtFilter->clear();
        txtFilter->setFocus();
        return;
    case InsideQueries::CheckOut::OnWatchList: op().inform(this, kDefaulter); return;
    case InsideQueries::CheckOut::BeforeIn:
        op().inform(this, kBeforeIn.arg(outTime.toString(kStamp), result.inTime.toString(kStamp)));
        return;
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
        const QImage photo(VisitPhotos::localPath(v.vid));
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
    refresh();
    const RollCall call = rollCall();
    const QString suggested =
        programPath(QStringLiteral("Inside-%1.csv")).arg(call.printedAt.toString(QStringLiteral("yyyyMMdd-HHmm")));
    const QString path =
        op().pickSaveFile(this, QStringLiteral("Save the list as CSV"), suggested, QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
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
            return true;
        }
        if (watched == txtFilter && key == Qt::Key_Down && m_filter->rowCount() > 0) {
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
