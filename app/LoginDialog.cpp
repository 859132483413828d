/*
 * Shows the login window and lets a user into the desk. The constructor builds the widgets, leaves
 * the login type unchosen, loads Config.ini into AppState and the settings boxes, and folds the
 * window. Typing the access text into the user box enables Setting, which unfolds the settings
 * panel. OK saves and rereads the settings, checks an embedded database name, opens the database
 * and checks the password through UserQueries. A known user gets the schema upgraded, a plain
 * password hashed, a first password chosen when it is empty, and a Login entry in the audit trail;
 * an unknown one gets a FailedLogin entry.
 */
#include "LoginDialog.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "ChangePasswordDialog.h"
#include "ConfigFile.h"
#include "EnsureDatabase.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "SchemaUpgrade.h"
#include "UserQueries.h"
#include "WidgetHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("Login Window");
const QString kTitle = QStringLiteral("Kevanta Visitor Management System");
// Compared with the user box's text in upper case, so letters typed in either case match; the
// whole text, blank included, must be in the box.
const QString kAccessText = QStringLiteral("VOZOZ ");
const QString kSettingUnfold = QStringLiteral("Setting >>");
const QString kSettingFold = QStringLiteral("Setting <<");
// Shown by the login-type list while its index is -1, which is how an unchosen type appears.
const QString kNoLoginType = QStringLiteral("Combo1");
const QString kNotAFileName =
    QStringLiteral("The database name \"%1\" cannot be used: the embedded database is a file in the DataBase folder, "
                   "so its name may not hold /, \\, : or a control character, nor begin with a dot.\n"
                   "Nothing was opened; correct the name under Setting.");
const QString kIncorrect = QStringLiteral("User Name or Password is incorrect.");
const QString kNotSaved = QStringLiteral("The settings could not be saved to Config.ini in the program folder.\n"
                                         "This login goes on with the settings shown in the window.");
constexpr int kTwipsPerPixel = 15;
// With 15 twips to a pixel, the top part is 3675 / 15 = 245 pixels high and the window is 7200 /
// 15 = 480 pixels wide.
constexpr int kTopHeight = LoginDialog::kFoldedTwips / kTwipsPerPixel;
constexpr int kWidth = LoginDialog::kWidthTwips / kTwipsPerPixel;
} // namespace

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    buildWindow();
    cmbLoginType->addItem(QStringLiteral("Server"));
    cmbLoginType->addItem(QStringLiteral("Client"));
    // Must follow the two addItem calls. Index -1 clears the choice and shows the placeholder, and
    // it leaves AppState's LoginType untouched until readConfig finds a position in Config.ini.
    applyLoginTypePosition(-1);
    readConfig();
    setHeightTwips(kFoldedTwips);
}

void LoginDialog::buildWindow()
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(kCaption);
    setFixedDialogFlags(this);

    // The top part is what the folded window shows; the settings panel lies below it.
    auto *top = new QWidget(this);
    top->setGeometry(0, 0, kWidth, kTopHeight);

    auto *title = new QLabel(kTitle, top);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(48);
    QFont titleFont = title->font();
    titleFont.setPointSize(13);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                        "stop:0 #1d4a7d, stop:1 #2e6db4); padding: 6px;"));

    txtUser = makeBox(top, "txtUser");
    txtPassword = makeStarBox(top, "txtPassword");
    auto *fields = new QFormLayout;
    fields->setContentsMargins(28, 0, 28, 0);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    addLabelledRow(fields, "lblUser", QStringLiteral("User Name - "), txtUser);
    addLabelledRow(fields, "lblPassword", QStringLiteral("Password -"), txtPassword);

    cmdOK = new QPushButton(QStringLiteral("O&K"), top);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), top);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSetting = new QPushButton(kSettingUnfold, top);
    cmdSetting->setObjectName(QStringLiteral("cmdSetting"));
    // Stays disabled until eventFilter sees the access text in the user box.
    cmdSetting->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(28, 0, 28, 0);
    buttons->setSpacing(10);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdSetting);

    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 14);
    topLayout->setSpacing(0);
    topLayout->addWidget(title);
    topLayout->addStretch();
    topLayout->addLayout(fields);
    topLayout->addStretch();
    topLayout->addLayout(buttons);

    fraSetting = new QGroupBox(this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    const int panelHeight = (kUnfoldedTwips - kFoldedTwips) / kTwipsPerPixel;
    // Worked through, the panel starts at x 12 and y 245, is 480 - 24 = 456 wide and (6525 - 3675)
    // / 15 - 12 = 178 high, inside the 435 pixels of the unfolded window.
    fraSetting->setGeometry(12, kTopHeight, kWidth - 24, panelHeight - 12);

    txtDSN = makeBox(fraSetting, "txtDSN");
    txtServerName = makeBox(fraSetting, "txtServerName");
    txtuserId = makeBox(fraSetting, "txtuserId");
    txtgPassword = makeStarBox(fraSetting, "txtgPassword");
    txtDataBase = makeBox(fraSetting, "txtDataBase");
    cmbLoginType = new QComboBox(fraSetting);
    cmbLoginType->setObjectName(QStringLiteral("cmbLoginType"));
    // Typed text could never choose an entry, so the box takes none: what it shows is what is saved.
    cmbLoginType->setPlaceholderText(kNoLoginType);

    auto *settings = new QFormLayout(fraSetting);
    settings->setContentsMargins(16, 10, 16, 10);
    settings->setHorizontalSpacing(12);
    settings->setVerticalSpacing(5);
    addLabelledRow(settings, "lblDSN", QStringLiteral("DSN Name"), txtDSN);
    addLabelledRow(settings, "lblServerName", QStringLiteral("Server Name"), txtServerName);
    addLabelledRow(settings, "lbluserId", QStringLiteral("User ID"), txtuserId);
    addLabelledRow(settings, "lblgPassword", QStringLiteral("Password"), txtgPassword);
    addLabelledRow(settings, "lblDataBase", QStringLiteral("DataBase"), txtDataBase);
    addLabelledRow(settings, "lblLoginType", QStringLiteral("Login Type"), cmbLoginType);

    setTabOrder(txtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdSetting);
    setTabOrder(cmdSetting, txtDSN);
    setTabOrder(txtDSN, txtServerName);
    setTabOrder(txtServerName, txtuserId);
    setTabOrder(txtuserId, txtgPassword);
    setTabOrder(txtgPassword, txtDataBase);
    setTabOrder(txtDataBase, cmbLoginType);

    txtUser->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &LoginDialog::attemptLogin);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSetting, &QPushButton::clicked, this, &LoginDialog::toggleSettings);
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys that type something count, and the text is taken before the key acts on it.
    // Tab only moves on: it must not undo the access text on the way to the Setting button.
    if (watched == txtUser && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // For example, with the access text already in the box, the next typing key enables
        // Setting even though that key then changes the text; a further key disables it again.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            cmdSetting->setEnabled(txtUser->text().toUpper() == kAccessText);
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The frame's size is known only now.
    centreOnScreen(this);
}

// Sets only as many settings as Config.ini had lines, at most five, and the others keep the values
// they had, so a missing file changes nothing. The login type changes only when ConfigFile::read
// gives a position.
void LoginDialog::readConfig()
{
    AppState &s = appState();
    const ConfigFile::Contents file = ConfigFile::read(ConfigFile::path());
    QString *fields[] = {&s.DsnName, &s.ServerName, &s.UserId, &s.DbPassword, &s.DataBaseName};
    QLineEdit *boxes[] = {txtDSN, txtServerName, txtuserId, txtgPassword, txtDataBase};
    for (int i = 0; i < file.texts.size(); ++i) {
        *fields[i] = file.texts.at(i);
        boxes[i]->setText(file.texts.at(i));
    }
    if (file.position)
        applyLoginTypePosition(*file.position);
}

// Saves the boxes as typed and the list's current index, which is -1 while no login type is
// chosen; false when ConfigFile::write could not replace the file whole.
bool LoginDialog::writeConfig()
{
    return ConfigFile::write(
        ConfigFile::path(),
        {txtDSN->text(), txtServerName->text(), txtuserId->text(), txtgPassword->text(), txtDataBase->text()},
        cmbLoginType->currentIndex());
}

void LoginDialog::takeBoxesAsSettings()
{
    AppState &s = appState();
    s.DsnName = txtDSN->text();
    s.ServerName = txtServerName->text();
    s.UserId = txtuserId->text();
    s.DbPassword = txtgPassword->text();
    s.DataBaseName = txtDataBase->text();
    applyLoginTypePosition(cmbLoginType->currentIndex());
}

void LoginDialog::applyLoginTypePosition(int position)
{
    cmbLoginType->setCurrentIndex(position);
    if (position == 0)
        appState().LoginType = QStringLiteral("Server");
    else if (position == 1)
        appState().LoginType = QStringLiteral("Client");
}

void LoginDialog::toggleSettings()
{
    if (cmdSetting->text() == kSettingUnfold) {
        setHeightTwips(kUnfoldedTwips);
        cmdSetting->setText(kSettingFold);
    } else {
        setHeightTwips(kFoldedTwips);
        cmdSetting->setText(kSettingUnfold);
    }
}

void LoginDialog::setHeightTwips(int twips)
{
    // Both sizes are fixed: 480 by 245 pixels folded and 480 by 435 unfolded.
    setFixedSize(kWidth, twips / kTwipsPerPixel);
    // Out of view is also out of the Tab order.
    fraSetting->setVisible(twips == kUnfoldedTwips);
    centreOnScreen(this);
}

void LoginDialog::attemptLogin()
{
    // Saving first and reading back makes AppState hold exactly what Config.ini now says before
    // the database is reached.
    if (writeConfig()) {
        readConfig();
    } else {
        op().inform(this, kNotSaved, Operator::Icon::Information);
        // When saving fails, the message comes first; the boxes are then used as typed for this
        // login only.
        takeBoxesAsSettings();
    }
    // Checked before anything is opened: SQLite would create or change a file wherever the name led.
    if (appState().DsnName.isEmpty() && !embeddedDatabaseNameUsable(appState().DataBaseName)) {
        // Only an empty DSN name means the embedded database, so only then is the database name
        // checked as a file name.
        op().inform(this, kNotAFileName.arg(appState().DataBaseName), Operator::Icon::Critical);
        txtUser->setFocus();
        return;
    }
    if (!EnsureDatabase(this))
        return;
    // OpenConnection shows a failure itself and calls endProgram(0), so nothing more is shown
    // here.
    if (!OpenConnection())
        return;

    AppState &s = appState();
    bool known = false;
    try {
        // True only when the name and password match a user; a database error leaves the dialog
        // open with focus on the user box.
        known = UserQueries(*s.Conn).passwordMatches(txtUser->text(), txtPassword->text());
    } catch (const DbError &e) {
        op().showError(this, e);
        txtUser->setFocus();
        return;
    }
    if (!known) {
        try {
            // Called with the name as typed, whether or not such a user exists.
            AuditTrail::record(*s.Conn, txtUser->text(), AuditTrail::FailedLogin);
        } catch (const DbError &) {
            // A database from before the audit trail has no table for it until a login upgrades it.
        }
        op().inform(this, kIncorrect, Operator::Icon::Information);
        txtUser->setFocus();
        return;
    }
    // Set before the upgrade, and cleared again if the first password is not chosen.
    s.LoginUser = txtUser->text();
    // First: the password's hash needs the upgraded table.
    upgradeSchema(this);
    try {
        // Runs only after the password matched, with the name and password as typed.
        UserQueries(*s.Conn).hashPlainPassword(txtUser->text(), txtPassword->text());
    } catch (const DbError &) {
        // The password stays as text and is hashed at a later login; this one goes on.
    }
    // A user without a password (a new installation's Admin) chooses one before the desk opens.
    if (txtPassword->text().trimmed().isEmpty()) {
        // A password of blanks alone counts as empty, since it trims to nothing, and the dialog is
        // given it as the current one.
        ChangePasswordDialog choose(this);
        choose.askFirstPassword(txtPassword->text());
        // Cancelling keeps the dialog open with an empty password box; no Login is recorded and
        // LoginOk stays unset.
        if (op().runModal(&choose) != QDialog::Accepted) {
            s.LoginUser.clear();
            txtPassword->clear();
            txtPassword->setFocus();
            return;
        }
    }
    try {
        AuditTrail::record(*s.Conn, s.LoginUser, AuditTrail::Login);
    } catch (const DbError &e) {
        // A failed Login entry is shown, but it does not stop the login.
        op().showError(this, e);
    }
    // Set only here, after every check above has passed.
    s.LoginOk = QStringLiteral("Y");
    accept();
}
