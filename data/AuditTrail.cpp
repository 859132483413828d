#include "AuditTrail.h"

#include "Database.h"
#include "ProgramFolder.h"

#include <QDateTime>

namespace AuditTrail {

namespace {
// The first characters that fit a column, none cut in half.
QString fitted(const QString &text)
{
    QString cut = text.left(100);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}
} // namespace

void record(Database &db, const QString &user, const QString &action, const QString &subject)
{
    // Texts are cut to their columns: a row too long must never be why a change is refused.
    db.execute(
        QStringLiteral("insert into tblAudit (AuditTime, UserName, Desk, Action, Subject) values (?, ?, ?, ?, ?)"),
        {QDateTime::currentDateTime(), fitted(user), fitted(deskName()), action, fitted(subject)});
}

} // namespace AuditTrail
