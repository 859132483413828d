#pragma once

#include "DeskIcons.h"
#include "InsideQueries.h"
#include "Operator.h"
#include "ResultSet.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class DefaulterMaster;
class DepartmentMaster;
class DeskQueries;
class EmployeeMaster;
class ExpectedVisitsDialog;
class InsideNowDialog;
class MailSender;
class QAction;
class QLabel;
class QTimer;
class VisitorEntryDialog;
class QToolButton;

// The main window: an icon bar along the left edge opens the working windows, governed by
// the logged-in user's rights and the workstation's login type.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Width of the icon bar in twips (15 to a pixel).
    static constexpr int kBarTwips = 3045;
    // How often the figures of the backdrop are read again, as the inside list is.
    static constexpr int CountSeconds = 30;

    // Opens the shared connection, applies the rights, reads the company name and applies the
    // login type. False when the connection failed and the program has been ended.
    [[nodiscard]] bool load();

    // The commands of the bar and the menu, each doing its own checks and messages and then
    // opening its window with openModal<Window>() or openModeless() as its last step.
    void openCompanyMaster();     // CompanyMaster, modal
    void openDepartmentMaster();  // DepartmentMaster, not modal
    void openVisitorTypeMaster(); // VisitorTypeDialog, modal
    void openVisitorEntry();      // VisitorEntryDialog, not modal, when employees exist
    void openVisitorOut();        // VisitorOutDialog, modal
    void openInsideNow();         // InsideNowDialog, not modal
    void openExpectedVisitors();  // ExpectedVisitsDialog, not modal
    void openReport();            // the report window, modal
    void openChangePassword();    // ChangePasswordDialog, modal
    void openEmployeeMaster();    // EmployeeMaster, not modal, when departments exist
    void openDefaulterMaster();   // DefaulterMaster, not modal, when visits exist
    void openUserMaster();        // UserMaster, for a user whose IsUser right is "Y"
    void openMailSettings();      // MailSettingsDialog, modal, for a user whose IsUser right is "Y"
    void openRetention();         // RetentionDialog, modal, for a user with the User right
    void openAuditTrail();        // AuditTrailDialog, modal, for a user with the User right
    // Once the window shows: the daily clearing of old visitors' details, when the site keeps them
    // for a limited time.
    void runRetentionCheck();
    void showAbout();             // the version and the program folder
    void exitProgram();

    // Reads today's visits, inside now and overstaying again for the backdrop. A failure shows in
    // place of the figures: the timer tries again, and a message every half minute would bury the desk.
    void refreshCounts();

    // The mails to hosts not sent yet, in the status bar while there are any.
    void showMailsWaiting(int count);

private:
    void buildBar();
    void buildCounts(QWidget *backdrop);
    void showCounts(const DeskCounts &counts);
    void buildMenu();
    QToolButton *addEntry(const char *iconName, const char *labelName, const QString &text, DeskIcon icon,
                          void (MainWindow::*command)(), QLabel **labelOut = nullptr);
    // The logged-in user's row; nothing when the statement failed (the operator has been told).
    std::optional<ResultSet> loggedInUser();
    void applyRights();
    void applyCompanyAndLoginType();
    // Whether the check finds a row; otherwise tells the operator (the failure, or whenEmpty).
    bool requireRows(bool (DeskQueries::*anyRow)(), const QString &whenEmpty);
    void showEntry(QToolButton *icon, QLabel *label, bool visible);
    // Whether the logged-in user holds the User right; otherwise tells the operator refusal.
    bool userRightGranted(const QString &refusal);
    void startMailSender();

    template<class Window>
    void openModal()
    {
        Window window(this);
        op().runModal(&window);
    }
    // One copy of each such window: a second command brings the open one to the front.
    template<class Window>
    void openModeless(QPointer<Window> &open)
    {
        if (!open) {
            open = new Window(this);
            open->setAttribute(Qt::WA_DeleteOnClose);
        }
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
    }

    QPointer<DepartmentMaster> m_departmentMaster;
    QPointer<DefaulterMaster> m_defaulterMaster;
    QPointer<EmployeeMaster> m_employeeMaster;
    QPointer<VisitorEntryDialog> m_visitorEntry;
    QPointer<InsideNowDialog> m_insideNow;
    QPointer<ExpectedVisitsDialog> m_expectedVisitors;
    QWidget *bar = nullptr;
    QToolButton *PicCompany = nullptr;
    QLabel *lblCompany = nullptr;
    QToolButton *PicDepartment = nullptr;
    QLabel *lblDepartment = nullptr;
    QToolButton *picVisitorType = nullptr;
    QLabel *lblVisitortype = nullptr;
    QToolButton *picVisitor = nullptr;
    QLabel *lblVisitorIn = nullptr;
    QLabel *lblVisitor = nullptr;
    QToolButton *Picture2 = nullptr;
    QLabel *lblVisitorOut = nullptr;
    QToolButton *picInsideNow = nullptr;
    QLabel *lblInsideNow = nullptr;
    QAction *actInsideNow = nullptr;
    QLabel *lblVisitsTodayCount = nullptr;
    QLabel *lblInsideNowCount = nullptr;
    QLabel *lblOverstayCount = nullptr;
    QLabel *lblExpectedCount = nullptr;
    QToolButton *picExpected = nullptr;
    QLabel *lblExpected = nullptr;
    QTimer *tmrCounts = nullptr;
    QToolButton *picReport = nullptr;
    QLabel *lblReport = nullptr;
    QToolButton *picPassword = nullptr;
    QToolButton *picUser = nullptr;
    QToolButton *picExitButton = nullptr;
    QToolButton *PicEmployee = nullptr;
    QLabel *lblMailsWaiting = nullptr;
    std::unique_ptr<MailSender> m_mailSender;
};
