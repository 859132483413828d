/*
 * Runs the user table's statements for the master window, the login check and the password change,
 * on a Database the caller owns. Passwords reach the table only through insertRow, which writes
 * one of Pass and PassHash, or neither, as Stored says. Each change hashes any new password before
 * opening its Transaction, then writes the row and its audit record, and commits last.
 */
#include "UserQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"
#include "PasswordHash.h"

namespace {
// Every column but the password's two: what the user master lists and reads.
const QString kUserColumns = QStringLiteral(
    "User_R, Master, VisitorIn, VisitorOut, Report, MachineAccess, Company, Department, VisitorType, IsUser");
} // namespace

int UserQueries::count()
{
    return m_db.query(QStringLiteral("Select Count(*) from tblUser")).value(0).toInt();
}

ResultSet UserQueries::list(const QString &prefix)
{
    // The typed text goes through likePrefix and is bound rather than spliced into the statement,
    // with backslash named as the escape character.
    return m_db.query(QStringLiteral(" select ") + kUserColumns
                          + QStringLiteral(" from tblUser where User_R like ? escape '\\'"),
                      {likePrefix(prefix)});
}

ResultSet UserQueries::find(const QString &name)
{
    return m_db.query(QStringLiteral("select ") + kUserColumns + QStringLiteral(" from tblUser where user_R=?"),
                      {name});
}

void UserQueries::insertRow(const User &u, Stored kind, const QString &secret)
{
    // The one of Pass and PassHash that is not used is null: a null Pass never matches a typed text,
    // at this desk or at an older one.
    QString values;
    // The name is bound first, the secret (when there is one) second and the eight rights after,
    // matching the placeholders: Hash and PlainText bind ten values, None binds nine.
    QVariantList bound{u.name};
    switch (kind) {
    case Stored::Hash:
        values = QStringLiteral("?,null,?");
        bound << secret;
        break;
    case Stored::PlainText:
        values = QStringLiteral("?,?,null");
        bound << secret;
        break;
    case Stored::None: values = QStringLiteral("?,null,null"); break;
    }
    bound << u.master << u.visitorIn << u.visitorOut << u.report << u.company << u.department << u.visitorType
          << u.isUser;
    // MachineAccess is granted to every user; nothing reads it.
    m_db.execute(QStringLiteral("Insert into tblUser (user_R,Pass,PassHash,Master,VisitorIn,VisitorOut,Report,"
                                "MachineAccess,Company,Department,VisitorType,IsUser)  values (")
                     + values + QStringLiteral(",?,?,?,?,'Y',?,?,?,?)"),
                 bound);
}

void UserQueries::insert(const User &user)
{
    // The hash is made before the transaction opens, so its interactive cost is not spent while
    // the transaction is open. A failed hash throws before anything begins.
    const QString hash = PasswordHash::make(user.password);
    Transaction insert(m_db);
    insertRow(user, Stored::Hash, hash);
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::UserAdded, user.name);
    insert.commit();
}

void UserQueries::replace(const QString &storedName, const User &user)
{
    Stored kind = Stored::Hash;
    QString secret;
    if (!user.password.isEmpty())
        secret = PasswordHash::make(user.password);
    // The user's row is replaced whole or not at all.
    Transaction replace(m_db);
    if (user.password.isEmpty()) {
        // The old secret is read inside the transaction that replaces the row, so it is the one
        // the deleted row held. Pass wins when both columns are filled, and a row with neither, or
        // no row, is rewritten with no password.
        ResultSet old = m_db.query(QStringLiteral("select Pass, PassHash from tblUser where user_R=?"), {storedName});
        if (!old.eof() && !old.isNull(QStringLiteral("Pass"))) {
            kind = Stored::PlainText;
            secret = old.text(QStringLiteral("Pass"));
        } else if (!old.eof() && !old.isNull(QStringLiteral("PassHash"))) {
            secret = old.text(QStringLiteral("PassHash"));
        } else {
            kind = Stored::None;
        }
    }
    // Delete then insert, rather than update, lets the name change: the old row goes by storedName
    // and the new one is written under user.name, which the audit record names.
    m_db.execute(QStringLiteral("delete from tblUser where user_R=?"), {storedName});
    insertRow(user, kind, secret);
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::UserChanged, user.name);
    replace.commit();
}

void UserQueries::remove(const QString &name)
{
    Transaction remove(m_db);
    m_db.execute(QStringLiteral("delete from tblUser where User_R = ?"), {name});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::UserRemoved, name);
    remove.commit();
}

bool UserQueries::passwordMatches(const QString &name, const QString &password)
{
    // select *: a database not yet upgraded has no PassHash column, and the login runs before the upgrade.
    ResultSet row = m_db.query(QStringLiteral("select * from tblUser where User_R = ?"), {name});
    if (row.eof())
        return false;
    if (!row.isNull(QStringLiteral("Pass")))
        return !m_db.query(QStringLiteral("Select * from tblUser Where Pass = ? and User_R = ?"), {password, name})
                    .eof();
    return !row.isNull(QStringLiteral("PassHash"))
           && PasswordHash::matches(row.text(QStringLiteral("PassHash")), password);
}

void UserQueries::hashPlainPassword(const QString &name, const QString &password)
{
    if (password.isEmpty())
        return;
    // The Pass = ? condition makes the update change nothing when the stored text is no longer the
    // password just typed.
    m_db.execute(QStringLiteral("update tblUser set PassHash = ?, Pass = null where User_R = ? and Pass = ?"),
                 {PasswordHash::make(password), name, password});
}

void UserQueries::setPassword(const QString &name, const QString &password)
{
    const QString hash = PasswordHash::make(password);
    Transaction change(m_db);
    // Clears Pass in the same statement, so a user whose password was kept as text has only a hash
    // from then on.
    m_db.execute(QStringLiteral("update tblUser set PassHash = ?, Pass = null where User_R = ?"), {hash, name});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::PasswordChanged, name);
    change.commit();
}
