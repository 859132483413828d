/*
 * Shows the login window, keeps the Config.ini settings in step with AppState, and checks the user
 * before the desk opens. The constructor builds the widgets, leaves the login type unchosen, then
 * loads Config.ini into both AppState and the settings boxes. It then folds the window so only the
 * user and password show. Typing the access text into the user box enables Setting, which unfolds
 * the settings panel. OK saves the boxes to Config.ini and reads them back, opens the database,
 * counts the tblUser rows that match the name and password, upgrades the schema and accepts.
 */
#include "FormLogin.h"

#include "AppState.h"
#include "ConfigFile.h"
#include "EnsureDatabase.h"
#include "KeyFilters.h"
#include "Operator.h"
#include "SchemaUpgrade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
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
const QString kIncorrect = QStringLiteral("User Name or Password is incorrect.");
const QString kNotSaved = QStringLiteral("The settings could not be saved to Config.ini in the program folder.\n"
                                         "This login goes on with the settings shown in the window.");
// Integer division turns the twips sizes into pixels, dropping any remainder.
constexpr int kTwipsPerPixel = 15;
constexpr int kTopHeight = FormLogin::kFoldedTwips / kTwipsPerPixel;
constexpr int kWidth = FormLogin::kWidthTwips / kTwipsPerPixel;

QLineEdit *newBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
} // namespace

FormLogin::FormLogin(QWidget *parent) : QDialog(parent)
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

void FormLogin::buildWindow()
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(kCaption);
    // Only a title and a close button; the fixed-size hint and the sizes set in setHeightTwips
    // keep the window from being resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);

    // The top part is what the folded window shows; the settings panel lies below it.
    auto *top = new QWidget(this);
    // Placed by geometry rather than by a dialog layout, so shrinking the dialog to the folded
    // height cuts off whatever lies below this part.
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

    txtUser = newBox(top, "txtUser");
    txtPassword = newBox(top, "txtPassword");
    showStarsFor(txtPassword);
    auto *lblUser = new QLabel(QStringLiteral("User Name - "), top);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblUser->setBuddy(txtUser);
    auto *lblPassword = new QLabel(QStringLiteral("Password -"), top);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setBuddy(txtPassword);

    auto *fields = new QFormLayout;
    fields->setContentsMargins(28, 0, 28, 0);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    fields->addRow(lblUser, txtUser);
    fields->addRow(lblPassword, txtPassword);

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
    // Sits just below the top part, 12 pixels in from each side, and fills the extra height that
    // unfolding adds, less 12 pixels.
    fraSetting->setGeometry(12, kTopHeight, kWidth - 24, panelHeight - 12);

    txtDSN = newBox(fraSetting, "txtDSN");
    txtServerName = newBox(fraSetting, "txtServerName");
    txtuserId = newBox(fraSetting, "txtuserId");
    txtgPassword = newBox(fraSetting, "txtgPassword");
    showStarsFor(txtgPassword);
    txtDataBase = newBox(fraSetting, "txtDataBase");
    cmbLoginType = new QComboBox(fraSetting);
    cmbLoginType->setObjectName(QStringLiteral("cmbLoginType"));
    // Typed text could never choose an entry, so the box takes none: what it shows is what is saved.
    cmbLoginType->setPlaceholderText(kNoLoginType);

    auto *settings = new QFormLayout(fraSetting);
    settings->setContentsMargins(16, 10, 16, 10);
    settings->setHorizontalSpacing(12);
    settings->setVerticalSpacing(5);
    // Each row gives a label's object name, its text and the box it labels; the loop turns them
    // into buddy labels in the settings form.
    const struct
    {
        const char *name;
        const char *text;
        QWidget *box;
    } rows[] = {
        {"lblDSN", "DSN Name", txtDSN},
        {"lblServerName", "Server Name", txtServerName},
        {"lbluserId", "User ID", txtuserId},
        {"lblgPassword", "Password", txtgPassword},
        {"lblDataBase", "DataBase", txtDataBase},
        {"lblLoginType", "Login Type", cmbLoginType},
    };
    for (const auto &row : rows) {
        auto *label = new QLabel(QString::fromLatin1(row.text), fraSetting);
        label->setObjectName(QString::fromLatin1(row.name));
        label->setBuddy(row.box);
        settings->addRow(label, row.box);
    }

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
    connect(cmdOK, &QPushButton::clicked, this, &FormLogin::attemptLogin);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSetting, &QPushButton::clicked, this, &FormLogin::toggleSettings);
}

bool FormLogin::eventFilter(QObject *watched, QEvent *event)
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

void FormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The frame's size is known only now.
    centreOnScreen();
}

// Sets only as many settings as Config.ini had lines, at most five, and the others keep the values
// they had, so a missing file changes nothing. The login type changes only when ConfigFile::read
// gives a position.
void FormLogin::readConfig()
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
bool FormLogin::writeConfig()
{
    return ConfigFile::write(ConfigFile::path(),
                             {txtDSN->text(), txtServerName->text(), txtuserId->text(), txtgPassword->text(), txtDataBase->text()},
                             cmbLoginType->currentIndex());
}

// Puts the boxes straight into AppState, filling the same fields as readConfig, for a login whose
// settings could not be saved.
void FormLogin::takeBoxesAsSettings()
{
    AppState &s = appState();
    s.DsnName = txtDSN->text();
    s.ServerName = txtServerName->text();
    s.UserId = txtuserId->text();
    s.DbPassword = txtgPassword->text();
    s.DataBaseName = txtDataBase->text();
    applyLoginTypePosition(cmbLoginType->currentIndex());
}

// For any position other than 0 or 1, AppState's LoginType is left as it was.
void FormLogin::applyLoginTypePosition(int position)
{
    cmbLoginType->setCurrentIndex(position);
    if (position == 0)
        appState().LoginType = QStringLiteral("Server");
    else if (position == 1)
        appState().LoginType = QStringLiteral("Client");
}

void FormLogin::toggleSettings()
{
    // The button's own text records whether the panel is unfolded.
    if (cmdSetting->text() == kSettingUnfold) {
        setHeightTwips(kUnfoldedTwips);
        cmdSetting->setText(kSettingFold);
    } else {
        setHeightTwips(kFoldedTwips);
        cmdSetting->setText(kSettingUnfold);
    }
}

void FormLogin::setHeightTwips(int twips)
{
    setFixedSize(kWidth, twips / kTwipsPerPixel);
    // Out of view is also out of the Tab order.
    fraSetting->setVisible(twips == kUnfoldedTwips);
    centreOnScreen();
}

void FormLogin::centreOnScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->geometry();
    const QSize outer = frameGeometry().size().expandedTo(size());
    // Centres on the whole screen area. For instance, a screen of 1920 by 1080 at 0,0 and an outer
    // size of 480 by 245 give 960 - 240 = 720 and 540 - 122 = 418.
    move(area.x() + area.width() / 2 - outer.width() / 2, area.y() + area.height() / 2 - outer.height() / 2);
}

void FormLogin::attemptLogin()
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
    if (!EnsureDatabase(this))
        return;
    // OpenConnection shows a failure itself and calls endProgram(0), so nothing more is shown
    // here.
    if (!OpenConnection())
        return;

    AppState &s = appState();
    int rows = 0;
    try {
        rows = s.Conn->query(QStringLiteral("Select * from tblUser where User_R = ? and Pass = ?"),
                             {txtUser->text(), txtPassword->text()})
                   .recordCount();
    } catch (const DbError &e) {
        // A failed query leaves the dialog open with focus on the user box, so the login can be
        // tried again.
        op().inform(this, e.description(), Operator::Icon::Information);
        txtUser->setFocus();
        return;
    }
    if (rows == 0) {
        op().inform(this, kIncorrect, Operator::Icon::Information);
        txtUser->setFocus();
        return;
    }
    // The schema is upgraded before LoginOk is set, so the login counts as done only after the
    // upgrade.
    UpgradeSchema(this);
    s.LoginOk = QStringLiteral("Y");
    s.LoginUser = txtUser->text();
    accept();
}
