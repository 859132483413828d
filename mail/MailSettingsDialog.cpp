/*
 * Edits the site's mail settings and sends a test mail through them. The constructor builds the
 * form, loads the stored settings and hands them to fill, which puts them into the boxes and
 * remembers the stored password and the current security. typed reads the boxes back into a
 * MailSettings. save stores that result, and sendTestMail sends with it, once refuseIncomplete has
 * passed it. The stored password never reaches a box: typed falls back on m_storedPassword unless
 * a new one is typed or its removal is ticked.
 */
#include "MailSettingsDialog.h"

#include "AppState.h"
#include "MailMessage.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "SmtpClient.h"
#include "WidgetHelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

namespace {
const QString kTitle = QStringLiteral("Mail Server");
const QString kSaved = QStringLiteral("The mail settings are saved.");
const QString kEnterServer = QStringLiteral("Enter the mail server.");
const QString kEnterSender = QStringLiteral("Enter the sender's mail address, such as visitors@example.com.");
const QString kEnterTestTo = QStringLiteral("Enter the address to send the test mail to.");
const QString kTestSent = QStringLiteral("The test mail was sent to %1.\nThe server answered: %2");
const QString kTestFailed = QStringLiteral("The test mail could not be sent:\n%1");
const QString kPasswordStored = QStringLiteral("stored; type to replace it");
const QString kTestBody = QStringLiteral("This is a test mail from the visitor desk %1.\n\n"
                                         "Mails to the hosts of arriving visitors are sent this way.\n");
// What the settings table keeps of each text.
constexpr int kSettingLength = 250;

// The security choices in the order of the list.
const MailSettings::Security kSecurities[] = {MailSettings::Security::None, MailSettings::Security::StartTls,
                                              MailSettings::Security::Tls};
} // namespace

const QString &MailSettingsDialog::testSubject()
{
    // Built once, on the first call, and returned by reference, so every caller shares the one
    // string.
    static const QString subject = QStringLiteral("Frontgate test mail");
    return subject;
}

MailSettingsDialog::MailSettingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailSettings"));
    setWindowTitle(kTitle);
    setFixedDialogFlags(this);

    txtMailServer = makeBox(this, "txtMailServer", kSettingLength);
    txtMailServer->setPlaceholderText(QStringLiteral("mail.example.com"));
    // Created in the order of the form: Tab follows it.
    cboMailSecurity = new QComboBox(this);
    cboMailSecurity->setObjectName(QStringLiteral("cboMailSecurity"));
    cboMailSecurity->addItems({QStringLiteral("None"), QStringLiteral("STARTTLS"), QStringLiteral("TLS")});
    spnMailPort = new QSpinBox(this);
    spnMailPort->setObjectName(QStringLiteral("spnMailPort"));
    // The same range that MailSettings::load accepts, so a loaded port always fits the box.
    spnMailPort->setRange(1, 65535);
    txtMailUser = makeBox(this, "txtMailUser", kSettingLength);
    txtMailPassword = makeStarBox(this, "txtMailPassword", kSettingLength);
    chkMailForgetPassword = makeCheck(this, "chkMailForgetPassword", QStringLiteral("Remo&ve the stored password"));
    txtMailSender = makeBox(this, "txtMailSender", kSettingLength);
    txtMailSender->setPlaceholderText(QStringLiteral("visitors@example.com"));
    txtMailTestTo = makeBox(this, "txtMailTestTo", kSettingLength);
    txtMailServer->setMinimumWidth(280);

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    addLabelledRow(form, "lblMailServer", QStringLiteral("Mail se&rver"), txtMailServer);
    addLabelledRow(form, "lblMailSecurity", QStringLiteral("Se&curity"), cboMailSecurity);
    addLabelledRow(form, "lblMailPort", QStringLiteral("&Port"), spnMailPort);
    addLabelledRow(form, "lblMailUser", QStringLiteral("&User name"), txtMailUser);
    addLabelledRow(form, "lblMailPassword", QStringLiteral("Pass&word"), txtMailPassword);
    form->addRow(QString(), chkMailForgetPassword);
    addLabelledRow(form, "lblMailSender", QStringLiteral("Se&nder address"), txtMailSender);
    addLabelledRow(form, "lblMailTestTo", QStringLiteral("Test mail t&o"), txtMailTestTo);

    cmdMailTest = makeButton(this, "cmdMailTest", QStringLiteral("Send a &test mail"));
    CmdSave = makeButton(this, "CmdSave", QStringLiteral("&Save"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("C&lose"));
    connect(cmdMailTest, &QPushButton::clicked, this, &MailSettingsDialog::sendTestMail);
    connect(CmdSave, &QPushButton::clicked, this, &MailSettingsDialog::save);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The signal carries only the new index; securityChosen compares with m_security, which still
    // holds the previous choice.
    connect(cboMailSecurity, &QComboBox::currentIndexChanged, this, &MailSettingsDialog::securityChosen);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdMailTest);
    buttons->addStretch();
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdClose);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->addLayout(form);
    root->addSpacing(8);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    // When loading fails, the error is shown and the window opens on a fresh MailSettings: no
    // server, StartTls, port 587.
    MailSettings stored;
    try {
        stored = MailSettings::load(*appState().Conn);
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    fill(stored);
}

void MailSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on each showing, after the base class has shown the window.
    centreOnScreen(this);
}

void MailSettingsDialog::fill(const MailSettings &settings)
{
    txtMailServer->setText(settings.server);
    m_security = settings.security;
    {
        // Signals are blocked so that setting the loaded security does not run securityChosen and
        // move a stored port.
        const QSignalBlocker quiet(cboMailSecurity);
        // The position in kSecurities is the list index, as the items were added in the same
        // order; a loaded security is always one of the three, so the index is 0 to 2.
        cboMailSecurity->setCurrentIndex(int(std::find(std::begin(kSecurities), std::end(kSecurities), settings.security)
                                             - std::begin(kSecurities)));
    }
    spnMailPort->setValue(settings.port);
    txtMailUser->setText(settings.user);
    // The password is never shown back: the box only says that one is kept.
    m_storedPassword = settings.password;
    txtMailPassword->clear();
    txtMailPassword->setPlaceholderText(settings.password.isEmpty() ? QString() : kPasswordStored);
    chkMailForgetPassword->setChecked(false);
    chkMailForgetPassword->setEnabled(!settings.password.isEmpty());
    txtMailSender->setText(settings.sender);
    // The test address starts as the sender, so a first test goes to the site's own sender
    // address.
    txtMailTestTo->setText(settings.sender);
}

void MailSettingsDialog::securityChosen(int index)
{
    // The index is clamped to 0..2, so it always picks an entry of kSecurities; -1, for an empty
    // list, reads as None.
    const MailSettings::Security chosen = kSecurities[std::clamp(index, 0, 2)];
    // A port left at the usual one for the old choice follows the new one; a port typed stays.
    if (spnMailPort->value() == MailSettings::usualPort(m_security))
        spnMailPort->setValue(MailSettings::usualPort(chosen));
    // Remembered only after the comparison, so the next choice compares with this one. Example:
    // STARTTLS with 587, then TLS: 587 is STARTTLS's usual port, so the box becomes 465; a typed
    // 2525 would have stayed.
    m_security = chosen;
}

MailSettings MailSettingsDialog::typed() const
{
    MailSettings s;
    s.server = txtMailServer->text().trimmed();
    s.port = spnMailPort->value();
    s.security = kSecurities[std::clamp(cboMailSecurity->currentIndex(), 0, 2)];
    s.user = txtMailUser->text().trimmed();
    // A typed password wins even when removal is ticked; an empty box with removal unticked keeps
    // the stored one; an empty box with removal ticked leaves the password empty. Unlike the other
    // boxes, the password is not trimmed.
    if (!txtMailPassword->text().isEmpty())
        s.password = txtMailPassword->text();
    else if (!chkMailForgetPassword->isChecked())
        s.password = m_storedPassword;
    s.sender = txtMailSender->text().trimmed();
    return s;
}

bool MailSettingsDialog::refuseIncomplete(bool forTest)
{
    const MailSettings s = typed();
    // Shows the message, puts the focus in the box at fault and returns true, which the callers
    // read as stop.
    const auto refuse = [this](const QString &text, QLineEdit *box) {
        op().inform(this, text, Operator::Icon::Information);
        box->setFocus();
        return true;
    };
    // An empty server turns the mails off; anything else must be complete.
    if (forTest && s.server.isEmpty())
        return refuse(kEnterServer, txtMailServer);
    // With a server given, the sender must pass usableMailAddress. A save with an empty server
    // skips this and stores no server, which configured() reads as mails off.
    if (!s.server.isEmpty() && !usableMailAddress(s.sender))
        return refuse(kEnterSender, txtMailSender);
    // The test address matters only to the test, so a plain save never checks it.
    if (forTest && !usableMailAddress(txtMailTestTo->text().trimmed()))
        return refuse(kEnterTestTo, txtMailTestTo);
    return false;
}

void MailSettingsDialog::save()
{
    if (refuseIncomplete(false))
        return;
    // typed is read again after the check; it only reads the boxes, so both reads agree.
    const MailSettings s = typed();
    try {
        s.store(*appState().Conn);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // Refilling from what was stored clears the password box, shows the placeholder only when a
    // password is kept, and unticks the removal box, enabling it only then.
    fill(s);
    op().inform(this, kSaved, Operator::Icon::Information);
}

void MailSettingsDialog::sendTestMail()
{
    if (refuseIncomplete(true))
        return;
    const MailSettings s = typed();
    MailMessage mail;
    mail.from = s.sender;
    mail.to = txtMailTestTo->text().trimmed();
    mail.subject = testSubject();
    mail.body = kTestBody.arg(deskName());
    const QByteArray message = mail.compose();

    // The window stays drawn while the server is asked; the operator waits for the answer.
    SmtpResult result;
    // The thread works on its own copies of the settings, the message and the address. Only result
    // is shared, and it is read after wait, once the thread has ended.
    QThread *sending = QThread::create([&result, s, message, to = mail.to] { result = sendMail(s, to, message); });
    QEventLoop waitForAnswer;
    // finished comes from the sending thread, so quit is queued to this thread. A thread that ends
    // before exec starts still ends the loop, once the loop runs.
    connect(sending, &QThread::finished, &waitForAnswer, &QEventLoop::quit);
    // Disabling the window, with user input excluded from the loop, keeps the operator from
    // pressing buttons while paint events still redraw the window.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sending->start();
    waitForAnswer.exec(QEventLoop::ExcludeUserInputEvents);
    // Waits for the thread to end completely, as the thread object must not be deleted while it
    // runs.
    sending->wait();
    delete sending;
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // answer holds the server's acceptance when sent, and otherwise its refusal or libcurl's
    // words.
    if (result.sent)
        op().inform(this, kTestSent.arg(mail.to, result.answer), Operator::Icon::Information);
    else
        op().inform(this, kTestFailed.arg(result.answer), Operator::Icon::Critical);
}
