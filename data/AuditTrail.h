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
inline const QString VisitStored = QStringLiteral("visit stored");
inline const QString VisitEdited = QStringLiteral("visit edited");
inline const QString VisitCheckedOut = QStringLiteral("visit checked out");
inline const QString PassPrinted = QStringLiteral("pass printed");
inline const QString WatchListAdded = QStringLiteral("watch list added");
inline const QString WatchListChanged = QStringLiteral("watch list changed");
inline const QString WatchListRemoved = QStringLiteral("watch list removed");
inline const QString DepartmentAdded = QStringLiteral("department added");
inline const QString DepartmentChanged = QStringLiteral("department changed");
inline const QString DepartmentRemoved = QStringLiteral("department removed");
inline const QString EmployeeAdded = QStringLiteral("employee added");
inline const QString EmployeeChanged = QStringLiteral("employee changed");
inline const QString EmployeeRemoved = QStringLiteral("employee removed");
inline const QString CompanyAdded = QStringLiteral("company added");
inline const QString CompanyChanged = QStringLiteral("company changed");
inline const QString VisitorTypeAdded = QStringLiteral("visitor type added");
inline const QString VisitorTypeRemoved = QStringLiteral("visitor type removed");
inline const QString RetentionChanged = QStringLiteral("retention changed");
inline const QString RetentionRun = QStringLiteral("retention run");
inline const QString VisitorForgotten = QStringLiteral("visitor forgotten");
inline const QString ReportWritten = QStringLiteral("report written");

// Adds a row: now, the user, this machine's host name, the action and its subject (a visit ID or a
// master key; empty when there is none). Throws DbError.
void record(Database &db, const QString &user, const QString &action, const QString &subject = {});

} // namespace AuditTrail
