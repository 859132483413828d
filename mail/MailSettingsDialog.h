#pragma once

#include "MailSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The site's mail server, kept in the database for every desk: where the mails to hosts go, how
// the desk logs in, and a test mail sent at once to see that it works.
class MailSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MailSettingsDialog(QWidget *parent = nullptr);

    static const QString &testSubject();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const MailSettings &settings);
    // The settings as typed; a password box left empty keeps the stored password unless the
    // operator asked to remove it.
    MailSettings typed() const;
    bool refuseIncomplete(bool forTest);
    void securityChosen(int index);
    void save();
    void sendTestMail();

    QLineEdit *txtMailServer;
    QSpinBox *spnMailPort;
    QComboBox *cboMailSecurity;
    QLineEdit *txtMailUser;
    QLineEdit *txtMailPassword;
    QCheckBox *chkMailForgetPassword;
    QLineEdit *txtMailSender;
    QLineEdit *txtMailTestTo;
    QPushButton *cmdMailTest;
    QPushButton *CmdSave;
    QPushButton *CmdClose;
    QString m_storedPassword;
    MailSettings::Security m_security = MailSettings::Security::StartTls;
};
