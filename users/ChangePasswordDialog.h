#pragma once

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Lets the logged-in user replace his or her own password.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangePasswordDialog(QWidget *parent = nullptr);

    // At a login whose user has no password yet: the old password is the one just typed at the login
    // (empty), so the window asks only for the new one.
    void askFirstPassword(const QString &loginPassword);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void change();
    void refuse(const QString &text, QLineEdit *focus);
    bool refuseMissingOrUnequal();

    QLineEdit *txtOldPassword;
    QLineEdit *txtNewPassword;
    QLineEdit *txtConfirmPassword;
    QPushButton *cmdChange;
    QPushButton *cmdClose;
    QFormLayout *m_form;
    QLabel *lblFirstPassword;
    bool m_firstPassword = false;
};
