#include "EnsureDatabase.h"

#include "AppState.h"
#include "AttachDatabaseDialog.h"
#include "Operator.h"
#include "ProgramFolder.h"

#include <QFileInfo>

namespace {
const QString kCheckFailed = QStringLiteral("\nError while stablishing connection to Database.\n");

// The connection of the check. A data source that reaches PostgreSQL is used itself: its
// server lists every database. Any other data source is taken for SQL Server, whose master
// database is reached with the server name, login and password of the settings.
std::shared_ptr<Database> openMasterConnection()
{
    const AppState &s = appState();
    try {
        const QString dsnString = QStringLiteral("dsn=") + s.DsnName + QStringLiteral(";uid=") + s.UserId
                                  + QStringLiteral(";password=") + s.DbPassword;
        std::shared_ptr<Database> viaDsn =
            Database::open(ConnectionTarget::fromConnectionString(dsnString, s.DataBaseName));
        if (viaDsn->dialect().kind() == Dialect::PostgreSQL)
            return viaDsn;
    } catch (const DbError &) {
        // SQL Server refuses a data source whose database is missing: the master database decides.
    }
    ConnectionTarget master;
    master.dsn = Dialect::sqlServerMasterConnection(s.ServerName, s.UserId, s.DbPassword);
    return Database::open(master);
}

bool endWithCheckFailure(QWidget *parent)
{
    op().inform(parent, kCheckFailed, Operator::Icon::Critical);
    op().endProgram(0);
    return false;
}

bool runAttachDialog(QWidget *parent, Dialect::Kind kind)
{
    AttachDatabaseDialog dialog(parent, kind);
    if (op().runModal(&dialog) == QDialog::Accepted)
        return true;
    op().endProgram(0);
    return false;
}
} // namespace

bool EnsureDatabase(QWidget *parent)
{
    AppState &s = appState();
    if (s.DsnName.isEmpty()) {
        if (QFileInfo(embeddedDatabasePath(s.DataBaseName)).isFile())
            return true;
        return runAttachDialog(parent, Dialect::SQLite);
    }

    bool exists = false;
    try {
        if (!s.MasterConn)
            s.MasterConn = openMasterConnection();
        exists = !s.MasterConn->query(s.MasterConn->dialect().databaseExistsQuery(), {s.DataBaseName}).eof();
    } catch (const DbError &) {
        return endWithCheckFailure(parent);
    }
    if (exists)
        return true;
    // A PostgreSQL server cannot take a database file; the settings name a database it lacks.
    if (s.MasterConn->dialect().kind() == Dialect::PostgreSQL)
        return endWithCheckFailure(parent);
    return runAttachDialog(parent, s.MasterConn->dialect().kind());
}
