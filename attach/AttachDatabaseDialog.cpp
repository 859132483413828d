/*
 * Collects the server settings and the location of a database file, filled in beforehand from the
 * application state, and attaches the file under the name in the settings. The dialect passed at
 * construction chooses the way. For SQL Server, the dialect's attach statement runs on the master
 * connection. For the embedded database, a picked file is checked and copied into place. After a
 * successful attach the device tables are created on the new database and the dialog accepts. A
 * failed attach shows a message and leaves the dialog open. Cancel rejects.
 */
#include "AttachDatabaseDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "WidgetHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("DataBase Option");
const QString kHeading = QStringLiteral("DataBase Attach Option");
const QString kAttached = QStringLiteral("DataBase Attached Successfully");
const QString kCheckLogFile = QStringLiteral("Error while Attaching Database. Please Check Log file.");
const QString kCheckSetting = QStringLiteral("Error while Attaching Database. Please Check setting. ");
const QString kLogFileFragment = QStringLiteral("KV_Log.LDF' may be incorrect.");

// Whether a file is a database of the desk: an SQLite file holding the program's tables.
bool isProgramDatabaseFile(const QString &path)
{
    // Opens the file through openEmbeddedFile and asks Schema whether it holds the program's
    // tables. Any DbError, such as one from a file that is not a database, counts as not a program
    // database.
    try {
        auto db = Database::openEmbeddedFile(path, false);
        return Schema::isProgramDatabase(*db);
    } catch (const DbError &) {
        return false;
    }
}
} // namespace

AttachDatabaseDialog::AttachDatabaseDialog(QWidget *parent, Dialect::Kind kind) : QDialog(parent), m_kind(kind)
{
    buildWindow();
    const AppState &s = appState();
    txtserverName->setText(s.ServerName);
    txtuserId->setText(s.UserId);
    txtPassword->setText(s.DbPassword);
    txtDatabases->setText(s.DataBaseName);
    // The suggested location is DataBase/<trimmed name><extension> in the program folder. For
    // example, DataBaseName "Visits " on SQL Server becomes DataBase/Visits.mdf, shown with native
    // separators.
    const QString extension = m_kind == Dialect::SqlServer ? QStringLiteral(".mdf") : QStringLiteral(".sqlite");
    txtLocation->setText(
        QDir::toNativeSeparators(programPath(QStringLiteral("DataBase/") + s.DataBaseName.trimmed() + extension)));
}

void AttachDatabaseDialog::buildWindow()
{
    setObjectName(QStringLiteral("frmAttchDataBase"));
    setWindowTitle(kCaption);

    auto *heading = new QLabel(kHeading, this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont font = heading->font();
    font.setPointSize(13);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);

    txtserverName = makeBox(this, "txtserverName", 12);
    txtuserId = makeBox(this, "txtuserId", 12);
    txtPassword = makeStarBox(this, "txtPassword", 12);
    txtDatabases = makeBox(this, "txtDatabases", 150);
    txtLocation = makeBox(this, "txtLocation");
    txtLocation->setMinimumWidth(320);
    Browse = new QPushButton(QStringLiteral("..."), this);
    Browse->setObjectName(QStringLiteral("Browse"));
    Browse->setAccessibleName(QStringLiteral("Browse"));
    Browse->setFixedWidth(32);

    auto *location = new QHBoxLayout;
    location->addWidget(txtLocation, 1);
    location->addWidget(Browse);

    auto *fields = new QFormLayout;
    fields->setHorizontalSpacing(12);
    addLabelledRow(fields, "lblserverName", QStringLiteral("Server Name"), txtserverName);
    addLabelledRow(fields, "lbluserId", QStringLiteral("User ID"), txtuserId);
    addLabelledRow(fields, "lblPassword", QStringLiteral("Password"), txtPassword);
    addLabelledRow(fields, "lblDatabases", QStringLiteral("DataBase Name"), txtDatabases);
    auto *lblLocation = new QLabel(QStringLiteral("Location"), this);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    lblLocation->setBuddy(txtLocation);
    fields->addRow(lblLocation, location);

    cmdOK = new QPushButton(QStringLiteral("O&K"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Fixed to the layout's natural size once all rows and buttons are in it.
    setFixedSize(sizeHint());

    setTabOrder(txtserverName, txtuserId);
    setTabOrder(txtuserId, txtPassword);
    setTabOrder(txtPassword, txtDatabases);
    setTabOrder(txtDatabases, txtLocation);
    setTabOrder(txtLocation, Browse);
    setTabOrder(Browse, cmdOK);
    setTabOrder(cmdOK, cmdClose);

    // OK and Browse do work inside the dialog; only Cancel ends it without attaching.
    connect(Browse, &QPushButton::clicked, this, &AttachDatabaseDialog::browse);
    connect(cmdOK, &QPushButton::clicked, this, &AttachDatabaseDialog::attach);
    // Cancel (and Escape) ends the program: the caller sees the dialog rejected.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void AttachDatabaseDialog::browse()
{
    // The filter follows the dialect, so only files of the kind that can be attached are offered.
    const QString filter = m_kind == Dialect::SqlServer ? QStringLiteral("(*.mdf)") : QStringLiteral("(*.sqlite)");
    const QString picked =
        op().pickFile(this, QStringLiteral("Open"),
                      QFileInfo(QDir::fromNativeSeparators(txtLocation->text())).absolutePath(), filter);
    // An empty result, as when the picker is cancelled, leaves the location as it was.
    if (!picked.isEmpty())
        txtLocation->setText(QDir::toNativeSeparators(picked));
}

// Reads the trimmed name and location, then dispatches on the dialect. It informs, creates the
// device tables and accepts only after a successful attach. A failure from CreateDeviceTables is
// reported there, but the dialog still accepts.
void AttachDatabaseDialog::attach()
{
    const QString name = txtDatabases->text().trimmed();
    const QString location = txtLocation->text().trimmed();
    const bool attached =
        m_kind == Dialect::SqlServer ? attachOnServer(name, location) : attachEmbedded(name, location);
    if (!attached)
        return;
    op().inform(this, kAttached, Operator::Icon::Information);
    CreateDeviceTables();
    accept();
}

bool AttachDatabaseDialog::attachOnServer(const QString &name, const QString &location)
{
    try {
        // Name and location are bound as parameters of the dialect's attach statement, so neither
        // is spliced into the SQL text.
        appState().MasterConn->execute(Dialect::attachDatabaseStatement(), {name, location});
        return true;
    } catch (const DbError &e) {
        // A driver error that mentions the log-file fragment gets the log-file message; any other
        // error gets the settings message.
        const QString text = e.description().contains(kLogFileFragment) ? kCheckLogFile : kCheckSetting;
        op().message(this, text, Operator::Icon::None, Operator::Buttons::Ok);
        return false;
    }
}

// The checks are chained with &&, so each runs only when all before it hold, and the copy happens
// last. m_attachedFile is set only on success, and CreateDeviceTables opens that path for the
// embedded database.
bool AttachDatabaseDialog::attachEmbedded(const QString &name, const QString &location)
{
    const QString source = QDir::fromNativeSeparators(location);
    const QString target = embeddedDatabasePath(name);
    // Never overwrites a database, and takes only a database of this program.
    // A fresh installation may not have the DataBase folder yet.
    const bool ok = !name.trimmed().isEmpty() && embeddedDatabaseNameUsable(name) && QFileInfo(source).isFile()
                    && !QFileInfo::exists(target) && isProgramDatabaseFile(source)
                    && QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(source, target);
    if (!ok) {
        op().message(this, kCheckSetting, Operator::Icon::None, Operator::Buttons::Ok);
        return false;
    }
    m_attachedFile = target;
    return true;
}

// Opens the attached database. On SQL Server this is a new connection built from the settings and
// the name box. On the embedded database it is the copied file. Each device-table statement is
// then run in order. An error that the dialect reports as already done is skipped, so running this
// again on a prepared database passes. Any other error ends the loop and is shown.
void AttachDatabaseDialog::CreateDeviceTables()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        std::shared_ptr<Database> db;
        if (m_kind == Dialect::SqlServer) {
            const AppState &s = appState();
            ConnectionTarget target;
            target.extra =
                Dialect::sqlServerDatabaseConnection(s.ServerName, s.UserId, s.DbPassword, txtDatabases->text());
            db = Database::open(target);
        } else {
            db = Database::openEmbeddedFile(m_attachedFile, false);
        }
        for (const QString &statement : db->dialect().deviceTableStatements()) {
            try {
                db->execute(statement);
            } catch (const DbError &e) {
                if (!db->dialect().deviceTableAlreadyDone(e.description()))
                    throw;
            }
        }
    } catch (const DbError &e) {
        // The override cursor is set once, so it is restored once on each path, before the message
        // box on the failing path.
        QApplication::restoreOverrideCursor();
        op().message(this, e.description(), Operator::Icon::None, Operator::Buttons::Ok);
        return;
    }
    QApplication::restoreOverrideCursor();
}
