#include "UserQueries.h"

#include "Database.h"

int UserQueries::count()
{
    return m_db.query(QStringLiteral("Select Count(*) from tblUser")).value(0).toInt();
}

ResultSet UserQueries::list(const QString &prefix)
{
    return m_db.query(QStringLiteral(" select * from tblUser where User_R like ? escape '\\'"), {likePrefix(prefix)});
}

ResultSet UserQueries::find(const QString &name)
{
    return m_db.query(QStringLiteral("select * from tblUser where user_R=?"), {name});
}

void UserQueries::insert(const User &u)
{
    // MachineAccess is granted to every user; nothing reads it.
    m_db.execute(QStringLiteral("Insert into tblUser (user_R,Pass,Master,VisitorIn,VisitorOut,Report,MachineAccess,"
                                "Company,Department,VisitorType,IsUser)  values (?,? ,?,?,?,?,'Y',?,?,?,?)"),
                 {u.name, u.password, u.master, u.visitorIn, u.visitorOut, u.report, u.company, u.department,
                  u.visitorType, u.isUser});
}

void UserQueries::replace(const QString &storedName, const User &user)
{
    // The user's row is replaced whole or not at all.
    Transaction replace(m_db);
    m_db.execute(QStringLiteral("delete from tblUser where user_R=?"), {storedName});
    insert(user);
    replace.commit();
}

void UserQueries::remove(const QString &name)
{
    m_db.execute(QStringLiteral("delete from tblUser where User_R = ?"), {name});
}

bool UserQueries::passwordMatches(const QString &name, const QString &password)
{
    return !m_db.query(QStringLiteral("Select * from tblUser Where Pass = ? and User_R = ?"), {password, name}).eof();
}

void UserQueries::setPassword(const QString &name, const QString &password)
{
    m_db.execute(QStringLiteral("Update tblUser Set Pass = ? where User_R = ?"), {password, name});
}
