#include "AttachDatabaseDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "ProgramFolder.h"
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

// Tables that every database of the desk has had from the start; the upgrade adds the rest.
const char *const kProgramTables[] = {"tblvisitormaster",   "visitortemp", "visitorimg",
                                      "tblDefaulterMaster", "tblemployee", "tbldepartment"};

QStringList deviceTableStatements(Dialect::Kind kind)
{
    if (kind == Dialect::SqlServer)
        return {
            QStringLiteral(
                "CREATE TABLE [dbo].[tblZKBIOMaster] ( [ID] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Name] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [IP] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [PortNo] [int] NULL , [Pass] [int] NULL ) ON [PRIMARY]"),
            QStringLiteral(
                "CREATE TABLE [dbo].[tblZKFinger] ( [Machine] [int] NULL , [EnrollNo] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [UName] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Password] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Priv] [int] NULL , [templ] [ntext] COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [CardNumber] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Enabled] [int] NULL , [TZS] [int] NULL , [FingerNo] [int] NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"),
            QStringLiteral(
                "CREATE TABLE [dbo].[tblBioFinger] ([EMachineNumber] [int] NULL , [EnrollNumber] [int] NULL , [FingerNumber] [int] NULL , [Privilige] [int] NULL , [Password] [int] NULL , [FPData] [ntext] COLLATE SQL_Latin1_General_CP1_CI_AS NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"),
            QStringLiteral("Alter Table [dbo].[TblEmployee] add ProxCardNo char(10)"),
        };
    return {
        QStringLiteral(
            "create table tblZKBIOMaster (ID text collate nocase, Name text collate nocase, IP text collate nocase, PortNo integer, Pass integer)"),
        QStringLiteral(
            "create table tblZKFinger (Machine integer, EnrollNo text collate nocase, UName text collate nocase, Password text collate nocase, Priv integer, templ text, CardNumber text collate nocase, Enabled integer, TZS integer, FingerNo integer)"),
        QStringLiteral(
            "create table tblBioFinger (EMachineNumber integer, EnrollNumber integer, FingerNumber integer, Privilige integer, Password integer, FPData text)"),
        QStringLiteral("alter table tblemployee add ProxCardNo text collate nocase check (length(ProxCardNo) <= 10)"),
    };
}

QStringList deviceAlreadyDone(const Dialect &dialect)
{
    if (dialect.kind() == Dialect::SqlServer)
        return {QStringLiteral("There is already an object named "),
                QStringLiteral("olumn names in each table must be uniqu")};
    return dialect.alreadyDoneFragments();
}

// A database name becomes a file name in DataBase/: it may not lead out of that folder.
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\'));
}

// Whether a file is a database of the desk: an SQLite file holding the program's tables.
bool isProgramDatabase(const QString &path)
{
    try {
        auto db = Database::openEmbeddedFile(path, false);
        for (const char *table : kProgramTables)
            db->query(QStringLiteral("select * from %1 where 1 = 0").arg(QString::fromLatin1(table)));
        db->query(QStringLiteral("select User_R, Pass from tblUser where 1 = 0"));
        return true;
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
    setFixedSize(sizeHint());

    setTabOrder(txtserverName, txtuserId);
    setTabOrder(txtuserId, txtPassword);
    setTabOrder(txtPassword, txtDatabases);
    setTabOrder(txtDatabases, txtLocation);
    setTabOrder(txtLocation, Browse);
    setTabOrder(Browse, cmdOK);
    setTabOrder(cmdOK, cmdClose);

    connect(Browse, &QPushButton::clicked, this, &AttachDatabaseDialog::browse);
    connect(cmdOK, &QPushButton::clicked, this, &AttachDatabaseDialog::attach);
    // Cancel (and Escape) ends the program: the caller sees the dialog rejected.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void AttachDatabaseDialog::browse()
{
    const QString filter = m_kind == Dialect::SqlServer ? QStringLiteral("(*.mdf)") : QStringLiteral("(*.sqlite)");
    const QString picked =
        op().pickFile(this, QStringLiteral("Open"),
                      QFileInfo(QDir::fromNativeSeparators(txtLocation->text())).absolutePath(), filter);
    if (!picked.isEmpty())
        txtLocation->setText(QDir::toNativeSeparators(picked));
}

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
        appState().MasterConn->execute(QStringLiteral("sp_attach_db ?, ?"), {name, location});
        return true;
    } catch (const DbError &e) {
        const QString text = e.description().contains(kLogFileFragment) ? kCheckLogFile : kCheckSetting;
        op().message(this, text, Operator::Icon::None, Operator::Buttons::Ok);
        return false;
    }
}

bool AttachDatabaseDialog::attachEmbedded(const QString &name, const QString &location)
{
    const QString source = QDir::fromNativeSeparators(location);
    const QString target = embeddedDatabasePath(name);
    // Never overwrites a database, and takes only a database of this program.
    // A fresh installation may not have the DataBase folder yet.
    const bool ok = plainFileName(name) && QFileInfo(source).isFile() && !QFileInfo::exists(target)
                    && isProgramDatabase(source) && QDir().mkpath(QFileInfo(target).absolutePath())
                    && QFile::copy(source, target);
    if (!ok) {
        op().message(this, kCheckSetting, Operator::Icon::None, Operator::Buttons::Ok);
        return false;
    }
    m_attachedFile = target;
    return true;
}

void AttachDatabaseDialog::CreateDeviceTables()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        std::shared_ptr<Database> db;
        if (m_kind == Dialect::SqlServer) {
            // The new database is named in the connection, never joined into the statements.
            const AppState &s = appState();
            ConnectionTarget target;
            target.dsn = QStringLiteral("driver={SQL SERVER};Server=") + s.ServerName + QStringLiteral(";uid=")
                         + s.UserId + QStringLiteral(";pwd=") + s.DbPassword + QStringLiteral(";database={")
                         + txtDatabases->text().replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
            db = Database::open(target);
        } else {
            db = Database::openEmbeddedFile(m_attachedFile, false);
        }
        const QStringList alreadyDone = deviceAlreadyDone(db->dialect());
        for (const QString &statement : deviceTableStatements(m_kind)) {
            try {
                db->execute(statement);
            } catch (const DbError &e) {
                bool done = false;
                for (const QString &fragment : alreadyDone)
                    done = done || e.description().contains(fragment);
                if (!done)
                    throw;
            }
        }
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        op().message(this, e.description(), Operator::Icon::None, Operator::Buttons::Ok);
        return;
    }
    QApplication::restoreOverrideCursor();
}
