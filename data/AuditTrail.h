#pragma once

#include <QString>

class Database;

// The audit trail: who did what, when and at which desk. The program only ever adds rows to it.
// A row is written through the same connection, inside the same transaction as the change it records,
// so that the change and its row are stored together or not at all.
namespace AuditTrail {

// What happened; the texts stored in the Action column.
inline const QString Login = QStringLiteral("login");
inline const QString FailedLogin = QStringLiteral("failed login");
inline const QString UserAdded = QStringLiteral("user added");
inline const QString UserChanged = QStringLiteral("user rights changed");
inline const QString UserRemoved = QStringLiteral("user removed");
inline const QString PasswordChanged = QStringLiteral("password changed");

// Adds a row: now, the user, this machine's host name, the action and its subject (a visit ID or a
// master key; empty when there is none). Throws DbError.
void record(Database &db, const QString &user, const QString &action, const QString &subject = {});

} // namespace AuditTrail
