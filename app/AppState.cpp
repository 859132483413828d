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
    return QStringLiteral("dsn=") + s.DsnName + QStringLiteral(";uid=") + s.UserId + QStringLiteral(";password=")
           + s.DbPassword;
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

namespace {

// The number at the start of a piece, read the way the desk always has: blanks are skipped
// wherever they stand, an optional sign, then digits; a piece without a number reads as 0.
long leadingNumber(const QString &piece)
{
    long value = 0;
    bool negative = false;
    bool started = false;
    for (const QChar c : piece) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (!started && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negative = c == QLatin1Char('-');
            started = true;
            continue;
        }
        if (!c.isDigit())
            break;
        started = true;
        if (value < 100000)
            value = value * 10 + c.digitValue();
    }
    return negative ? -value : value;
}

} // namespace

bool ValidTime(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    if (pieces.size() < 2)
        return false;
    return leadingNumber(pieces.at(0)) <= 23 && leadingNumber(pieces.at(1)) <= 59;
}
