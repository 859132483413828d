/*
 * Builds the desk's main window and runs its commands. The window has a fixed-width column of icon
 * buttons with captions on the left, a painted backdrop with four count tiles, and Masters and
 * Help menus. Nearly every bar and menu command is connected with a queued connection and opens
 * its window either modally on the stack or as a single modeless copy held in a QPointer. The
 * constructor only builds widgets, so load() must follow it: it opens the connection, hides
 * entries by the user's rights and the login type, reads the counts, starts the timer and then
 * starts the mail sender. After that the figures are read again on the timer and on
 * VisitEvents::visitsChanged, and an open InsideNowDialog can also push new figures in directly.
 */
#include "MainWindow.h"

#include "AppState.h"
#include "AuditTrailDialog.h"
#include "ChangePasswordDialog.h"
#include "CommandLine.h"
#include "CompanyMaster.h"
#include "DefaulterMaster.h"
#include "DepartmentMaster.h"
#include "DeskIcons.h"
#include "DeskQueries.h"
#include "EmployeeMaster.h"
#include "ExpectedVisitsDialog.h"
#include "InsideNowDialog.h"
#include "MailSender.h"
#include "MailSettingsDialog.h"
#include "ProgramFolder.h"
#include "ReportDialog.h"
#include "RetentionDialog.h"
#include "UserMaster.h"
#include "VisitEvents.h"
#include "VisitorEntryDialog.h"
#include "VisitorOutDialog.h"
#include "VisitorTypeDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used both as the window title and as the backdrop's name when the company name is empty.
const QString kCaption = QStringLiteral("Visitors Management System");
const QString kPleaseWait = QStringLiteral("Please Wait");
const QString kNoEmployee = QStringLiteral("Employee Is Not Mentioned In Employee Master");
const QString kNoDepartment = QStringLiteral("Department Is Not Mentioned In Department Master");
const QString kNoVisitor = QStringLiteral("There Is No Visitor To Make Defaulter ");
const QString kNoUserRight = QStringLiteral("You do not have the right to manage users.");
const QString kNoMailRight = QStringLiteral("You do not have the right to change the mail settings.");
const QString kMailsWaiting = QStringLiteral("Mails waiting: %1");
const QString kNoPrivacyRight = QStringLiteral("Only a user with the User right can do this.");
const QString kAskExit = QStringLiteral("Are You Sure You Want To Exit");
const QString kInsideNow = QStringLiteral("Inside Now");
// An en dash that stands in a count tile before the first read and after a failed one.
const QString kNoFigure = QStringLiteral("\u2013");
const QString kAboutLine = QStringLiteral("&About Frontgate %1");
const QString kAbout = QStringLiteral("Frontgate %1, the visitor desk.\n\nProgram folder: %2");
// Divides MainWindow::kBarTwips to give the bar's width: 3045 / 15 = 203 pixels.
constexpr int kTwipsPerPixel = 15;

// An icon of the bar: flat like a picture, but reached by Tab and worked by Space or Enter.
class BarIcon : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter become click(), which emits clicked and so runs the queued command;
        // every other key, Space included, keeps QToolButton's own handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            click();
            return;
        }
        QToolButton::keyPressEvent(event);
    }

    // Some styles draw no focus on a flat tool button: keyboard users must see where they are.
    void paintEvent(QPaintEvent *event) override
    {
        // The base paints first so the ring lies over the icon; without focus nothing more is
        // drawn.
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by one pixel on each side so the 2-pixel pen stays inside the widget; a 56x56
        // button gets a ring from (1,1) to (55,55).
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
};

// The picture behind the working windows.
class Backdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Built from the current width and height on each paint, so the diagonal fill follows
        // every resize.
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
        fill.setColorAt(1, QColor(0xd5, 0xe1, 0xef));
        p.fillRect(rect(), fill);
        // Centred by the size the pixmap actually has, 40 pixels above the middle; for a 420x200
        // picture in a 1000x700 backdrop it lands at (290, 210).
        const QPixmap picture = splashPicture(QSize(420, 200));
        p.setOpacity(0.35);
        p.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2 - 40, picture);
        p.setOpacity(0.55);
        QFont font = p.font();
        font.setPointSize(22);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x1d, 0x4a, 0x7d));
        // Read on every paint, so a name changed by applyCompanyAndLoginType shows at the next
        // repaint.
        const QString name = appState().CompName.isEmpty() ? kCaption : appState().CompName;
        p.drawText(QRect(0, height() / 2 + 90, width(), 50), Qt::AlignCenter, name);
    }
};
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    // Object names let findChild and style sheets reach the widgets by name.
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(kCaption);
    setWindowState(windowState() | Qt::WindowMaximized);
    // buildBar must come first: picInsideNow, used for the tooltip below, and the bar added to the
    // layout both come from it.
    buildBar();
    buildMenu();
    auto *backdrop = new Backdrop(this);
    backdrop->setObjectName(QStringLiteral("picBackground"));
    buildCounts(backdrop);

    actInsideNow = new QAction(kInsideNow, this);
    actInsideNow->setObjectName(QStringLiteral("actInsideNow"));
    actInsideNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(actInsideNow);
    connect(actInsideNow, &QAction::triggered, this, &MainWindow::openInsideNow, Qt::QueuedConnection);
    // Shows the shortcut in the platform's own wording, for example "Inside Now (Ctrl+I)".
    picInsideNow->setToolTip(kInsideNow + QStringLiteral(" (")
                             + actInsideNow->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));

    tmrCounts = new QTimer(this);
    tmrCounts->setObjectName(QStringLiteral("tmrCounts"));
    // 30 * 1000 = 30000 ms; the timer is not started here, only in load() once the connection is
    // open.
    tmrCounts->setInterval(CountSeconds * 1000);
    connect(tmrCounts, &QTimer::timeout, this, &MainWindow::refreshCounts);
    // A stored visit reads the figures at once instead of waiting for the next tick.
    connect(&VisitEvents::instance(), &VisitEvents::visitsChanged, this, &MainWindow::refreshCounts);

    lblMailsWaiting = new QLabel(this);
    lblMailsWaiting->setObjectName(QStringLiteral("lblMailsWaiting"));
    // Stays hidden until showMailsWaiting gets a count above zero.
    lblMailsWaiting->hide();
    statusBar()->addPermanentWidget(lblMailsWaiting);

    auto *centre = new QWidget(this);
    auto *layout = new QHBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // The bar keeps its fixed width; the stretch of 1 gives all the remaining room to the
    // backdrop.
    layout->addWidget(backdrop, 1);
    setCentralWidget(centre);
}

// Defaulted here, where MailSender's full type is included, because std::unique_ptr needs a
// complete type to destroy it.
MainWindow::~MainWindow() = default;

// Creates one icon button on the bar, and a bold caption beside it when labelName is given, then
// appends the row to the bar's column; the caption comes back through labelOut when that is not
// null.
QToolButton *MainWindow::addEntry(const char *iconName, const char *labelName, const QString &text, DeskIcon icon,
                                  void (MainWindow::*command)(), QLabel **labelOut)
{
    auto *button = new BarIcon(bar);
    button->setObjectName(QString::fromLatin1(iconName));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIcon(deskIcon(icon));
    button->setIconSize(QSize(40, 40));
    // The text serves as the accessible name and tooltip, so an entry without a caption still has
    // a name.
    button->setAccessibleName(text);
    button->setToolTip(text);
    // Queued: the window opens from the event loop, so that a click, a key or a screen reader's
    // "activate" returns at once instead of waiting inside a modal window until it closes.
    if (command)
        connect(button, &QToolButton::clicked, this, command, Qt::QueuedConnection);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(button);
    if (labelName) {
        auto *label = new QLabel(text, bar);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(button);
        QFont font = label->font();
        font.setPointSize(11);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #1d2b3a;"));
        // The stretch lets the caption take the width the icon leaves.
        row->addWidget(label, 1);
        if (labelOut)
            *labelOut = label;
    } else {
        // Without a caption, a stretch keeps the button at the left edge.
        row->addStretch(1);
    }
    // Relies on buildBar having set a QVBoxLayout on the bar before any entry is added; without it
    // this would reach through a null layout.
    static_cast<QVBoxLayout *>(bar->layout())->addLayout(row);
    return button;
}

void MainWindow::buildBar()
{
    bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("picBar"));
    bar->setFixedWidth(kBarTwips / kTwipsPerPixel);
    // A plain QWidget paints a style sheet background only with this attribute set.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#picBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e9eef5, "
                                      "stop:1 #d8e2ee); border-right: 1px solid #9fb0c4; }"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(14, 14, 8, 14);
    column->setSpacing(6);

    // The order of these calls is the top-to-bottom order of the bar.
    PicCompany = addEntry("PicCompany", "lblCompany", QStringLiteral("Company"), DeskIcon::Company,
                          &MainWindow::openCompanyMaster, &lblCompany);
    PicDepartment = addEntry("PicDepartment", "lblDepartment", QStringLiteral("Department"), DeskIcon::Department,
                             &MainWindow::openDepartmentMaster, &lblDepartment);
    picVisitorType = addEntry("picVisitorType", "lblVisitortype", QStringLiteral("Visitor Type"), DeskIcon::VisitorType,
                              &MainWindow::openVisitorTypeMaster, &lblVisitortype);
    picVisitor = addEntry("picVisitor", "lblVisitorIn", QStringLiteral("Visitor Entry"), DeskIcon::VisitorIn,
                          &MainWindow::openVisitorEntry, &lblVisitorIn);

    // Placed directly between Visitor Entry and Expected; openVisitorEntry shows it only while its
    // check runs.
    lblVisitor = new QLabel(kPleaseWait, bar);
    lblVisitor->setObjectName(QStringLiteral("lblVisitor"));
    lblVisitor->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblVisitor->setAlignment(Qt::AlignCenter);
    lblVisitor->hide();
    column->addWidget(lblVisitor);

    // "Expected Visitors" is cut off by the bar's width.
    picExpected = addEntry("picExpected", "lblExpected", QStringLiteral("Expected"), DeskIcon::Expected,
                           &MainWindow::openExpectedVisitors, &lblExpected);
    Picture2 = addEntry("Picture2", "lblVisitorOut", QStringLiteral("Visitor - Out"), DeskIcon::VisitorOut,
                        &MainWindow::openVisitorOut, &lblVisitorOut);
    picInsideNow = addEntry("picInsideNow", "lblInsideNow", kInsideNow, DeskIcon::InsideNow, &MainWindow::openInsideNow,
                            &lblInsideNow);
    picReport = addEntry("picReport", "lblReport", QStringLiteral("Report"), DeskIcon::Report, &MainWindow::openReport,
                         &lblReport);
    // No labelOut is passed here, so Password's caption is not kept; showEntry never touches this
    // entry, Exit or Employee.
    picPassword = addEntry("picPassword", "lblPassword", QStringLiteral("Password"), DeskIcon::Password,
                           &MainWindow::openChangePassword);
    // No caption and no command; it is hidden at once and left out of the tab chain.
    picUser = addEntry("picUser", nullptr, QStringLiteral("User"), DeskIcon::User, nullptr);
    picUser->hide();
    picExitButton =
        addEntry("picExitButton", "lblExit", QStringLiteral("Exit"), DeskIcon::Exit, &MainWindow::exitProgram);
    PicEmployee = addEntry("PicEmployee", "lblEmployee", QStringLiteral("Employee"), DeskIcon::Employee,
                           &MainWindow::openEmployeeMaster);
    // Pushes every row to the top of the bar.
    column->addStretch(1);

    // Tab goes down the bar in the order the operator sees it.
    QWidget *previous = nullptr;
    // Chains each button to the next; Qt passes over hidden ones, so entries removed by the rights
    // drop out of Tab as well.
    for (QToolButton *b : {PicCompany, PicDepartment, picVisitorType, picVisitor, picExpected, Picture2, picInsideNow,
                           picReport, picPassword, picExitButton, PicEmployee}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
}

void MainWindow::buildMenu()
{
    QMenu *masters = menuBar()->addMenu(QStringLiteral("&Masters"));
    masters->setObjectName(QStringLiteral("mnuMasters"));
    // Each row pairs an object name and a menu text, where & marks the mnemonic letter, with its
    // command.
    const struct
    {
        const char *name;
        const char *text;
        void (MainWindow::*command)();
    } entries[] = {
        {"mnuEmployee", "&Employee Master", &MainWindow::openEmployeeMaster},
        {"mnuDefaulter", "&Defaulter Master", &MainWindow::openDefaulterMaster},
        {"mnuUser", "&User Master", &MainWindow::openUserMaster},
        {"mnuMailSettings", "&Mail Server", &MainWindow::openMailSettings},
        {"mnuRetention", "Personal Details &Retention", &MainWindow::openRetention},
        {"mnuAudit", "&Audit Trail", &MainWindow::openAuditTrail},
    };
    for (const auto &entry : entries) {
        QAction *action = masters->addAction(QString::fromLatin1(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        // Queued like the bar, so the menu closes before the window opens.
        connect(action, &QAction::triggered, this, entry.command, Qt::QueuedConnection);
    }

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *about = help->addAction(kAboutLine.arg(programVersion()));
    about->setObjectName(QStringLiteral("mnuAbout"));
    // A plain direct connection, unlike the other commands.
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::showAbout()
{
    // The folder is shown with the platform's separators, for example backslashes on Windows.
    op().inform(this, kAbout.arg(programVersion(), QDir::toNativeSeparators(programFolder())));
}

bool MainWindow::load()
{
    // Nothing else here can run without the shared connection.
    if (!OpenConnection())
        return false;
    applyRights();
    // Runs after applyRights, so for Company, Department, Visitor Type and Report the login type's
    // visibility is what remains: every other login type than "Server" hides them.
    applyCompanyAndLoginType();
    // A first read before the timer starts, so figures appear at once rather than after 30
    // seconds.
    refreshCounts();
    tmrCounts->start();
    startMailSender();
    return true;
}

void MainWindow::startMailSender()
{
    const AppState &s = appState();
    // The sender gets its own target, built from the shared connection string and the database
    // name, rather than appState().Conn.
    m_mailSender = std::make_unique<MailSender>(ConnectionTarget::fromConnectionString(sharedConnectionString(),
                                                                                       s.DataBaseName));
    connect(m_mailSender.get(), &MailSender::waitingChanged, this, &MainWindow::showMailsWaiting);
    // A visit just stored may have a mail to send: now, not at the next look.
    connect(&VisitEvents::instance(), &VisitEvents::visitsChanged, m_mailSender.get(), &MailSender::wake);
}

void MainWindow::showMailsWaiting(int count)
{
    lblMailsWaiting->setText(kMailsWaiting.arg(count));
    // A count of 3 shows "Mails waiting: 3"; a count of 0 hides the label.
    lblMailsWaiting->setVisible(count > 0);
}

void MainWindow::showEntry(QToolButton *icon, QLabel *label, bool visible)
{
    // Both pointers must be non-null; only entries built with a caption are passed here.
    icon->setVisible(visible);
    label->setVisible(visible);
}

std::optional<ResultSet> MainWindow::loggedInUser()
{
    try {
        // Requires appState().Conn to be set, which load() makes sure of before the first call.
        return DeskQueries(*appState().Conn).user(appState().LoginUser);
    } catch (const DbError &e) {
        op().showError(this, e);
        // Nothing is returned only on a DbError; a user without a row still comes back as a
        // ResultSet at eof.
        return std::nullopt;
    }
}

void MainWindow::applyRights()
{
    const std::optional<ResultSet> user = loggedInUser();
    // With no row or a failed read every entry keeps the visibility it was built with.
    if (!user || user->eof())
        return;
    const ResultSet &rs = *user;
    // A right counts only when its column holds exactly "Y"; "N", "y" or an empty value deny it.
    const auto granted = [&rs](const char *right) { return rs.text(QString::fromLatin1(right)) == QLatin1String("Y"); };
    showEntry(PicCompany, lblCompany, granted("Company"));
    showEntry(PicDepartment, lblDepartment, granted("Department"));
    showEntry(picVisitorType, lblVisitortype, granted("VisitorType"));
    showEntry(picVisitor, lblVisitorIn, granted("VisitorIn"));
    // Whoever lets visitors in keeps the list of those expected.
    showEntry(picExpected, lblExpected, granted("VisitorIn"));
    showEntry(Picture2, lblVisitorOut, granted("VisitorOut"));
    // Checking visitors out from the list is recording out times: the same right.
    showEntry(picInsideNow, lblInsideNow, granted("VisitorOut"));
    actInsideNow->setEnabled(granted("VisitorOut"));
    showEntry(picReport, lblReport, granted("Report"));
}

void MainWindow::applyCompanyAndLoginType()
{
    AppState &s = appState();
    try {
        s.CompName = DeskQueries(*s.Conn).organisationName();
    } catch (const DbError &e) {
        // Cleared on failure, so the backdrop falls back to kCaption.
        s.CompName.clear();
        op().showError(this, e);
    }
    // Compared exactly: any other text, an empty one included, counts as not Server.
    const bool server = s.LoginType == QLatin1String("Server");
    showEntry(PicCompany, lblCompany, server);
    showEntry(PicDepartment, lblDepartment, server);
    showEntry(picVisitorType, lblVisitortype, server);
    showEntry(picReport, lblReport, server);
    // Asks for a repaint so the company name is drawn again.
    update();
}

// Calls the given check on a fresh DeskQueries, for example anyDepartment from openEmployeeMaster.
// It gives true only when a row is found; an empty table and a failed read both give false after a
// message.
bool MainWindow::requireRows(bool (DeskQueries::*anyRow)(), const QString &whenEmpty)
{
    try {
        DeskQueries queries(*appState().Conn);
        // The pointer-to-member call runs whichever check the caller chose.
        if ((queries.*anyRow)())
            return true;
        op().inform(this, whenEmpty, Operator::Icon::Information);
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    return false;
}

void MainWindow::openCompanyMaster()
{
    // openModal builds the window on the stack with this as its parent, hands it to runModal, and
    // destroys it when that returns.
    openModal<CompanyMaster>();
}

void MainWindow::openDepartmentMaster()
{
    // openModeless keeps one copy: WA_DeleteOnClose deletes it on close, the QPointer turns null,
    // and the next command builds a fresh one.
    openModeless(m_departmentMaster);
}

void MainWindow::openVisitorTypeMaster()
{
    openModal<VisitorTypeDialog>();
}

void MainWindow::openVisitorEntry()
{
    lblVisitor->show();
    // repaint() paints at once, because the check below holds the event loop and a queued update
    // would not show in time.
    lblVisitor->repaint();
    // Hides the label on every way out: no employees, a failed read, or after the window is shown.
    const auto hidePleaseWait = qScopeGuard([this] { lblVisitor->hide(); });
    if (!requireRows(&DeskQueries::anyEmployee, kNoEmployee))
        return;
    openModeless(m_visitorEntry);
}

void MainWindow::openVisitorOut()
{
    openModal<VisitorOutDialog>();
}

void MainWindow::openInsideNow()
{
    // Read before openModeless, since afterwards m_insideNow is never null; only a newly built
    // dialog is connected, so one change never calls showCounts twice.
    const bool opening = !m_insideNow;
    openModeless(m_insideNow);
    if (opening)
        connect(m_insideNow, &InsideNowDialog::countsChanged, this, &MainWindow::showCounts);
}

void MainWindow::openExpectedVisitors()
{
    openModeless(m_expectedVisitors);
}

// Builds a row of four tiles, centred by stretches on both sides, at the top of the backdrop with
// 32-pixel margins; each tile's number label is stored through its figure pointer.
void MainWindow::buildCounts(QWidget *backdrop)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    row->addStretch(1);
    const auto addFigure = [backdrop, row](const char *name, const QString &caption, QLabel **figure) {
        auto *tile = new QFrame(backdrop);
        // All four tiles share this object name, and each carries its own style sheet.
        tile->setObjectName(QStringLiteral("fraCount"));
        tile->setStyleSheet(QStringLiteral("#fraCount { background: rgba(255, 255, 255, 200); border: 1px solid "
                                           "#9fb0c4; border-radius: 10px; }"));
        tile->setMinimumWidth(190);
        auto *number = new QLabel(kNoFigure, tile);
        number->setObjectName(QString::fromLatin1(name));
        number->setAlignment(Qt::AlignCenter);
        QFont big = number->font();
        big.setPointSize(34);
        big.setBold(true);
        number->setFont(big);
        auto *label = new QLabel(caption, tile);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSize(11);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #1d2b3a;"));
        // The number takes the caption as its accessible name, so a screen reader says what it
        // counts.
        number->setAccessibleName(caption);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(18, 12, 18, 12);
        column->addWidget(number);
        column->addWidget(label);
        row->addWidget(tile);
        *figure = number;
    };
    addFigure("lblVisitsTodayCount", QStringLiteral("Visits today"), &lblVisitsTodayCount);
    addFigure("lblInsideNowCount", QStringLiteral("Inside now"), &lblInsideNowCount);
    addFigure("lblOverstayCount", QStringLiteral("Overstaying"), &lblOverstayCount);
    addFigure("lblExpectedCount", QStringLiteral("Expected"), &lblExpectedCount);
    row->addStretch(1);
    auto *column = new QVBoxLayout(backdrop);
    column->setContentsMargins(32, 32, 32, 32);
    column->addLayout(row);
    column->addStretch(1);
}

void MainWindow::refreshCounts()
{
    // Before load() opens the connection, a tick or a visit event reads nothing.
    if (!appState().Conn)
        return;
    // One reading of the clock supplies both the date and the moment, so the two cannot fall on
    // different days around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    try {
        showCounts(InsideQueries(*appState().Conn).counts(now.date(), now));
    } catch (const DbError &e) {
        // On a failure every tile shows the dash and carries the error's description as its
        // tooltip.
        for (QLabel *figure : {lblVisitsTodayCount, lblInsideNowCount, lblOverstayCount, lblExpectedCount}) {
            figure->setText(kNoFigure);
            figure->setToolTip(e.description());
        }
    }
}

void MainWindow::showCounts(const DeskCounts &counts)
{
    // Also reached directly from InsideNowDialog's countsChanged, which sends its own figures.
    const std::pair<QLabel *, int> figures[] = {
        {lblVisitsTodayCount, counts.visitsToday},
        {lblInsideNowCount, counts.insideNow},
        {lblOverstayCount, counts.overstaying},
        {lblExpectedCount, counts.expected},
    };
    for (const auto &[figure, value] : figures) {
        figure->setText(QString::number(value));
        // Clears a tooltip left behind by an earlier failed read.
        figure->setToolTip(QString());
    }
    // The caption says what the figure is; the colour only draws the eye to it.
    lblOverstayCount->setStyleSheet(counts.overstaying > 0 ? QStringLiteral("color: #9a3d00;")
                                                           : QStringLiteral("color: #1d2b3a;"));
    lblVisitsTodayCount->setStyleSheet(QStringLiteral("color: #1d2b3a;"));
    lblInsideNowCount->setStyleSheet(QStringLiteral("color: #1d2b3a;"));
    lblExpectedCount->setStyleSheet(QStringLiteral("color: #1d2b3a;"));
}

void MainWindow::openReport()
{
    openModal<ReportDialog>();
}

void MainWindow::openChangePassword()
{
    openModal<ChangePasswordDialog>();
}

void MainWindow::openEmployeeMaster()
{
    // Employees are filed under departments, so the master opens only once one exists.
    if (!requireRows(&DeskQueries::anyDepartment, kNoDepartment))
        return;
    openModeless(m_employeeMaster);
}

void MainWindow::openDefaulterMaster()
{
    // A defaulter is chosen from the visits, so at least one must exist.
    if (!requireRows(&DeskQueries::anyVisit, kNoVisitor))
        return;
    openModeless(m_defaulterMaster);
}

bool MainWindow::userRightGranted(const QString &refusal)
{
    const std::optional<ResultSet> user = loggedInUser();
    // A failed read has already been reported by loggedInUser, so it refuses here without a second
    // message.
    if (!user)
        return false;
    // Neither a missing row nor any IsUser value other than exactly "Y" passes.
    if (user->eof() || user->text(QStringLiteral("IsUser")) != QLatin1String("Y")) {
        op().inform(this, refusal, Operator::Icon::Information);
        return false;
    }
    return true;
}

void MainWindow::openUserMaster()
{
    // Without this check any operator could grant himself every right.
    if (!userRightGranted(kNoUserRight))
        return;
    openModal<UserMaster>();
}

void MainWindow::openMailSettings()
{
    // The mail password is the site's: only those who manage users see the settings.
    if (!userRightGranted(kNoMailRight))
        return;
    openModal<MailSettingsDialog>();
}

void MainWindow::openRetention()
{
    // Retention and Audit Trail share one refusal text.
    if (userRightGranted(kNoPrivacyRight))
        openModal<RetentionDialog>();
}

void MainWindow::openAuditTrail()
{
    if (userRightGranted(kNoPrivacyRight))
        openModal<AuditTrailDialog>();
}

void MainWindow::runRetentionCheck()
{
    // Passes today's date.
    RetentionDialog::runDailyCheck(this, QDate::currentDate());
}

void MainWindow::exitProgram()
{
    // Only a yes ends the program, with exit code 0; a no leaves the window as it was.
    if (op().askYesNo(this, kAskExit, Operator::Icon::Information))
        op().endProgram(0);
}
