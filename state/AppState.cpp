#include "AppState.h"

#include "Operator.h"

AppState &appState()
{
    // Never destroyed: the program may end from inside any window with exit(), after Qt's own
    // statics (the SQL connection registry among them) are gone.
    static AppState *state = new AppState;
    return *state;
}

QString sharedConnectionString()
{
    const AppState &s = appState();
    return QStringLiteral("dsn=") + odbcValue(s.DsnName) + QStringLiteral(";uid=") + odbcValue(s.UserId)
           + QStringLiteral(";password=") + odbcValue(s.DbPassword);
}

bool OpenConnection()
{
    AppState &s = appState();
    s.CompName = QStringLiteral("Kevanta Visitor Management");
    try {
        s.Conn = Database::open(ConnectionTarget::fromConnectionString(sharedConnectionString(), s.DataBaseName));
        return true;
    } catch (const DbError &e) {
        op().showError(nullptr, e);
        op().endProgram(0);
        return false;
    }
}

bool loginUserHasUserRight()
{
    AppState &s = appState();
    if (!s.Conn || s.LoginUser.isEmpty())
        return false;
    const ResultSet user =
        s.Conn->query(QStringLiteral("select IsUser from tblUser where User_R = ?"), {s.LoginUser}, 1);
    return !user.eof() && user.text(0) == QLatin1String("Y");
}
