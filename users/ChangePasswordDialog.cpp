/*
 * Lets the logged-in user change his or her password. change() checks in order: the required
 * boxes, that the new and confirm texts are equal, the new password's length, and the old password
 * against the database; only then does it store the new one. askFirstPassword() switches to a mode
 * where the old password is the login's own and its row is hidden. The window is accepted after a
 * successful change and rejected by Close or by a failed first-password check.
 */
#include "ChangePasswordDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "UserQueries.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString EnterOld = QStringLiteral("Please Enter Old password");
const QString EnterNew = QStringLiteral("Please Enter New password");
const QString EnterConfirm = QStringLiteral("Please Enter Confirm password");
const QString NotSame = QStringLiteral("New Password and confirm Password are not same.");
const QString OldWrong = QStringLiteral("Old Password not matched with existing password.");
const QString Changed = QStringLiteral("Password Changed Successfully");
const QString FirstPassword = QStringLiteral("This is the first login of %1: choose a password.");
// The boxes take any length, the table keeps this much; say so before the server refuses it.
constexpr int PasswordColumnLength = 25;
// Built once, with the limit written into the text.
const QString NewTooLong = QStringLiteral("Password Can Not Be Longer Than %1 Characters").arg(PasswordColumnLength);
} // namespace

ChangePasswordDialog::ChangePasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    setFixedDialogFlags(this);

    auto *heading = new QLabel(QStringLiteral("Change Password"), this);
    heading->setAutoFillBackground(true);
    heading->setStyleSheet(QStringLiteral("background-color: #c0c0c0; font-weight: bold; padding: 8px;"));
    QFont big = heading->font();
    // The heading font is 1.3 times the normal size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);

    txtOldPassword = makeStarBox(this, "txtOldPassword");
    txtNewPassword = makeStarBox(this, "txtNewPassword");
    txtConfirmPassword = makeStarBox(this, "txtConfirmPassword");
    auto *form = m_form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    lblFirstPassword = new QLabel(this);
    lblFirstPassword->setObjectName(QStringLiteral("lblFirstPassword"));
    lblFirstPassword->setWordWrap(true);
    // The row is added hidden; only askFirstPassword() shows it.
    form->addRow(lblFirstPassword);
    form->setRowVisible(lblFirstPassword, false);
    form->addRow(QStringLiteral("Old Password"), txtOldPassword);
    form->addRow(QStringLiteral("New Password"), txtNewPassword);
    form->addRow(QStringLiteral("Confirm Password"), txtConfirmPassword);
    txtOldPassword->setMinimumWidth(200);

    cmdChange = makeButton(this, "cmdChange", QStringLiteral("Change"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("Close"));
    connect(cmdChange, &QPushButton::clicked, this, &ChangePasswordDialog::change);
    // Close rejects, so a caller can tell it apart from a successful change.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdChange);
    buttons->addWidget(cmdClose);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addLayout(form);
    body->addSpacing(8);
    body->addLayout(buttons);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(heading);
    root->addLayout(body);
    root->setSizeConstraint(QLayout::SetFixedSize);
}

void ChangePasswordDialog::askFirstPassword(const QString &loginPassword)
{
    m_firstPassword = true;
    // The login password goes into the hidden box so that change() checks it like any old
    // password.
    txtOldPassword->setText(loginPassword);
    // Still checked on Change: another desk may have chosen a password meanwhile.
    m_form->setRowVisible(txtOldPassword, false);
    lblFirstPassword->setText(FirstPassword.arg(appState().LoginUser));
    m_form->setRowVisible(lblFirstPassword, true);
}

void ChangePasswordDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred after the base handling, every time the window is shown.
    centreOnScreen(this);
}

void ChangePasswordDialog::refuse(const QString &text, QLineEdit *focus)
{
    // The message is shown without an icon, then focus moves to the box that needs correcting.
    op().inform(this, text, Operator::Icon::None);
    focus->setFocus();
}

// The first check that fails, with its message and its box; nothing when all pass.
bool ChangePasswordDialog::refuseMissingOrUnequal()
{
    // Checked in order, and the first empty box stops the checks. Example: old filled, new and
    // confirm empty gives only "Please Enter New password".
    const struct
    {
        QLineEdit *box;
        const QString &message;
    } required[] = {{txtOldPassword, EnterOld}, {txtNewPassword, EnterNew}, {txtConfirmPassword, EnterConfirm}};
    for (const auto &r : required) {
        // A first password has no old one to enter.
        if (m_firstPassword && r.box == txtOldPassword)
            continue;
        // A box holding only spaces counts as empty.
        if (r.box->text().trimmed().isEmpty()) {
            refuse(r.message, r.box);
            return true;
        }
    }
    // The texts are compared after trimming, while the length check and the stored password use
    // the new text as typed.
    if (txtNewPassword->text().trimmed() != txtConfirmPassword->text().trimmed()) {
        refuse(NotSame, txtConfirmPassword);
        return true;
    }
    return false;
}

void ChangePasswordDialog::change()
{
    if (refuseMissingOrUnequal())
        return;
    // Length counts UTF-16 units of the text as typed; 26 or more is refused before the database
    // is reached.
    if (txtNewPassword->text().size() > PasswordColumnLength) {
        refuse(NewTooLong, txtNewPassword);
        return;
    }
    const QString user = appState().LoginUser;
    try {
        UserQueries users(*appState().Conn);
        // The old password is checked in first-password mode too.
        if (!users.passwordMatches(user, txtOldPassword->text())) {
            refuse(OldWrong, txtOldPassword);
            // A first password chosen meanwhile at another desk: back to the login, to use that one.
            if (m_firstPassword)
                reject();
            return;
        }
        users.setPassword(user, txtNewPassword->text());
    } catch (const DbError &e) {
        // The error is shown and the window stays open with its boxes unchanged.
        op().showError(this, e);
        return;
    }
    op().inform(this, Changed, Operator::Icon::None);
    // The window is accepted only after the success message has been closed.
    accept();
}
