/*
 * Lets an operator list, add, edit and delete program users on top of MasterWindow, which takes
 * its captions from userSetup and calls back into the overrides here. Picking a grid row runs
 * FILL_TEXT, which keeps the row's stored name in m_storedName. saveEdit and saveDelete act on
 * that stored name, while saveNew checks the typed one. All database work goes through a
 * short-lived UserQueries on conn(), and a DbError is shown through op(). Text_Clear undoes
 * everything FILL_TEXT set, including a widened name length.
 */
#include "UserMaster.h"

#include "Operator.h"
#include "UserQueries.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
const QString EnterUser = QStringLiteral("Please Enter The User Name ...");
const QString EnterPassword = QStringLiteral("Please Enter The User Password ...");
const QString Exists = QStringLiteral(" User Name already Exist ");
const QString Saved = QStringLiteral("Employee Details Saved SuccessFully");
const QString PickForEdit = QStringLiteral("Please Enter The Employee Code ...");
const QString AskDelete = QStringLiteral(" Are You Sure To Delete USER .:- ");
// The %1 is filled once, when the constant is built, so the message always shows MaximumUsers.
const QString TooManyUsers =
    QStringLiteral("No More Users Can Be Created. Only %1 Users Are Allowed").arg(UserMaster::MaximumUsers);

MasterWindow::Setup userSetup()
{
    MasterWindow::Setup s;
    s.title = QStringLiteral("User Master");
    s.gridName = QStringLiteral("datagrduser");
    s.gridAccessibleName = QStringLiteral("Users");
    s.firstOptionName = QStringLiteral("OptName");
    s.firstOptionCaption = QStringLiteral("Name Wise");
    s.firstOptionLabel = QStringLiteral("Employee Name");
    s.secondOptionName = QStringLiteral("Optpaycode");
    s.secondOptionCaption = QStringLiteral("Paycode");
    // Only name-wise searching is offered, which is why listRows ignores its option flag.
    s.secondOptionVisible = false;
    s.searchLabelCaption = QStringLiteral("User Name");
    s.searchLabelOnEditSearch = QStringLiteral("Employee Name");
    s.deleteCaption = QStringLiteral("&Delete");
    s.cancelAlwaysEnabled = true;
    s.cancelChoosesFirstOption = false;
    return s;
}
} // namespace

UserMaster::UserMaster(QWidget *parent) : MasterWindow(userSetup(), parent)
{
    setObjectName(QStringLiteral("frmUser"));
    TxtPaycode = makeBox(this, "TxtPaycode", TypedNameLength);
    txtEname = makeBox(this, "txtEname", 25);
    addField(QStringLiteral("User Name"), TxtPaycode);
    addField(QStringLiteral("Password"), txtEname);

    auto *rights = new QGroupBox(QStringLiteral("Rights"), this);
    chkCompany = makeCheck(rights, "chkCompany", QStringLiteral("Company"));
    chkDepartment = makeCheck(rights, "chkDepartment", QStringLiteral("Department"));
    chkVisitorType = makeCheck(rights, "chkVisitorType", QStringLiteral("Visitor Type"));
    chkVisitor = makeCheck(rights, "chkVisitor", QStringLiteral("Visitor"));
    chkVisitorOut = makeCheck(rights, "chkVisitorOut", QStringLiteral("Visitor Out"));
    chkReport = makeCheck(rights, "chkReport", QStringLiteral("Report"));
    chkUser = makeCheck(rights, "chkUser", QStringLiteral("User"));
    chkEmployee = makeCheck(rights, "chkEmployee", QStringLiteral("Employee"));
    chkEmployee->hide(); // carries Master, which nothing else reads
    auto *grid = new QGridLayout(rights);
    const QList<QCheckBox *> boxes{chkCompany,    chkDepartment, chkVisitorType, chkVisitor,
                                   chkVisitorOut, chkReport,     chkUser,        chkEmployee};
    // Two boxes a row: box i goes to row i / 2, column i % 2, so Report (index 5) sits in row 2,
    // column 1, and the hidden Employee box sits in row 3, column 1.
    for (int i = 0; i < boxes.size(); ++i) {
        grid->addWidget(boxes.at(i), i / 2, i % 2);
        registerField(boxes.at(i));
    }
    fieldsLayout()->addRow(rights);
    finishSetup();
}

QWidget *UserMaster::codeBox() const
{
    return TxtPaycode;
}

ResultSet UserMaster::listRows(bool, const QString &typed)
{
    return UserQueries(conn()).list(typed);
}

QString UserMaster::flag(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

void UserMaster::Text_Clear()
{
    m_storedName.clear();
    // Undoes any widening FILL_TEXT did for a long stored name, so a new name is again capped at
    // TypedNameLength.
    TxtPaycode->setMaxLength(TypedNameLength);
    TxtPaycode->clear();
    txtEname->clear();
    for (QCheckBox *box :
         {chkCompany, chkDepartment, chkVisitorType, chkVisitor, chkVisitorOut, chkReport, chkUser, chkEmployee})
        box->setChecked(false);
}

void UserMaster::FILL_TEXT()
{
    // The grid's current User_R is looked up again, so the rights shown come from the table, not
    // the grid. When that row is gone, nothing is filled.
    ResultSet row = UserQueries(conn()).find(gridRows().text(QStringLiteral("User_R")));
    if (row.eof())
        return;
    // Older databases and other tools hold longer names than can be typed here: shown whole.
    m_storedName = row.text(QStringLiteral("user_R"));
    // Example: a stored name of 14 characters widens the box to 14, while a 6-character name keeps
    // the limit of 10.
    TxtPaycode->setMaxLength(std::max(TypedNameLength, int(m_storedName.size())));
    TxtPaycode->setText(m_storedName);
    // The table keeps only the password's hash; the box stays empty, and left empty keeps the password.
    txtEname->clear();
    // A box is ticked only for exactly "Y"; "N" or any other value leaves it clear.
    const auto tick = [&row](QCheckBox *box, const char *column) {
        box->setChecked(row.text(QString::fromLatin1(column)) == QLatin1String("Y"));
    };
    // The hidden Employee box carries Master so that saveEdit can write it back unchanged.
    tick(chkEmployee, "Master");
    tick(chkVisitor, "VisitorIn");
    tick(chkVisitorOut, "VisitorOut");
    tick(chkReport, "Report");
    tick(chkCompany, "Company");
    tick(chkDepartment, "Department");
    tick(chkVisitorType, "VisitorType");
    tick(chkUser, "IsUser");
}

bool UserMaster::mayStartNew()
{
    try {
        // With 5 users stored the new entry is refused with the message, and a failing count query
        // refuses it too.
        if (UserQueries(conn()).count() < MaximumUsers)
            return true;
        info(TooManyUsers);
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    return false;
}

User UserMaster::typedUser(const QString &master) const
{
    // The order follows User: the name trimmed, the password as typed with its blanks, master,
    // then the rights.
    return {TxtPaycode->text().trimmed(), txtEname->text(), master,           flag(chkVisitor),
            flag(chkVisitorOut),          flag(chkReport),  flag(chkCompany), flag(chkDepartment),
            flag(chkVisitorType),         flag(chkUser)};
}

void UserMaster::saveNew()
{
    if (refuseEmpty(TxtPaycode, EnterUser, Operator::Icon::Critical))
        return;
    if (refuseEmpty(txtEname, EnterPassword, Operator::Icon::Critical))
        return;
    try {
        UserQueries users(conn());
        // The name is stored trimmed, so "Admin " can never become a second Admin.
        ResultSet same = users.find(TxtPaycode->text().trimmed());
        if (!same.eof()) {
            info(Exists + same.text(QStringLiteral("user_R")).trimmed() + QStringLiteral("  "));
            return;
        }
        // Every user added here gets Master "Y"; insert hashes the password.
        users.insert(typedUser(QStringLiteral("Y")));
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    info(Saved);
    cancel();
}

void UserMaster::saveEdit()
{
    // Only the name is checked, because an empty password box keeps the stored password, as
    // replace does.
    if (TxtPaycode->text().isEmpty()) {
        critical(PickForEdit);
        return;
    }
    try {
        // The row is found by m_storedName, the name as loaded, so typing a different name renames
        // the user. Master comes back from the hidden Employee box as it was loaded.
        UserQueries(conn()).replace(m_storedName, typedUser(flag(chkEmployee)));
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}

void UserMaster::saveDelete()
{
    if (op().askYesNo(this, AskDelete + TxtPaycode->text(), Operator::Icon::None)) {
        try {
            // Deletes by the stored name, not by the text in the box, which may have been edited
            // since.
            UserQueries(conn()).remove(m_storedName);
        } catch (const DbError &e) {
            op().showError(this, e);
            return;
        }
    }
    // Runs on No as well as after a successful delete; only a failed delete returns early and
    // keeps the window as it is.
    cancel();
}
