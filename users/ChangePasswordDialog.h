#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Lets the logged-in user replace his or her own password.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangePasswordDialog(QWidget *parent = nullptr);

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
};
