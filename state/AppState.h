#pragma once

#include "Database.h"

#include <QString>
#include <memory>

// The program-wide state, one per run. Every field starts empty.
struct AppState
{
    std::shared_ptr<Database> Conn;
    QString CompName;
    QString LoginUser;
    QString DsnName;
    QString ServerName;
    QString UserId;
    QString DbPassword;
    QString DataBaseName;
    QString LoginOk;
    QString SelectedVid;
    QString LoginType;
    // Connection of the database check, opened on first use and kept for the run.
    std::shared_ptr<Database> MasterConn;
};

AppState &appState();

// "dsn=…;uid=…;password=…" from the settings, as read: nothing trimmed, each value quoted with
// odbcValue so that a ';' in a password is part of it and no value adds a keyword.
QString sharedConnectionString();

// Opens a new shared connection from the settings and puts it in Conn. On failure the
// operator is shown the driver's text and the program ends; the result is then false and
// the caller must stop at once.
[[nodiscard]] bool OpenConnection();

// Whether the logged-in user holds the User right (IsUser "Y"): managing users and the privacy
// controls. Throws DbError.
bool loginUserHasUserRight();
