#include "EnsureDatabase.h"

#include "AppState.h"
#include "AttachDatabaseDialog.h"
#include "Operator.h"
#include "ProgramFolder.h"

#include <QFileInfo>

namespace {
const QString kCheckFailed = QStringLiteral("\nError while stablishing connection to Database.\n");

// The connection of the check. The data source itself when it opens: PostgreSQL and SQL Server
// both list every database of the server. SQL Server refuses a data source whose database is
// missing; its master database is then reached with the server name, login and password of the
// settings. dsnFailure keeps why the data source was refused.
std::shared_ptr<Database> openCheckConnection(QString &dsnFailure)
{
    const AppState &s = appState();
    try {
        return Database::open(ConnectionTarget::fromConnectionString(sharedConnectionString(), s.DataBaseName));
    } catch (const DbError &e) {
        dsnFailure = e.description();
    }
    ConnectionTarget master;
    master.extra = Dialect::sqlServerMasterConnection(s.ServerName, s.UserId, s.DbPassword);
    return Database::open(master);
}

// The check's own message, then the driver's when the data source was refused: it names the cause.
bool endWithCheckFailure(QWidget *parent, const QString &dsnFailure = {})
{
    op().inform(parent, kCheckFailed, Operator::Icon::Critical);
    if (!dsnFailure.isEmpty())
        op().inform(parent, dsnFailure, Operator::Icon::Information);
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
    QString dsnFailure;
    try {
        if (!s.MasterConn)
            s.MasterConn = openCheckConnection(dsnFailure);
        exists = !s.MasterConn->query(s.MasterConn->dialect().databaseExistsQuery(), {s.DataBaseName}).eof();
    } catch (const DbError &) {
        return endWithCheckFailure(parent, dsnFailure);
    }
    if (exists)
        return true;
    // A PostgreSQL server cannot take a database file; the settings name a database it lacks.
    if (s.MasterConn->dialect().kind() == Dialect::PostgreSQL)
        return endWithCheckFailure(parent);
    return runAttachDialog(parent, s.MasterConn->dialect().kind());
}
