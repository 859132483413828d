/*
 * Maps the mail settings to and from six site-setting keys, and checks envelope addresses. load
 * reads each key through SiteSettings. It turns the stored security name into the enum and falls
 * back to the usual port when the stored port is unusable. store writes every key inside one
 * transaction, trimming the server and sender. usableMailAddress is the check the settings window
 * makes before it saves or sends.
 */
#include "MailSettings.h"

#include "Database.h"
#include "SiteSettings.h"

namespace {
const QString kServer = QStringLiteral("MailServer");
const QString kPort = QStringLiteral("MailPort");
const QString kSecurity = QStringLiteral("MailSecurity");
const QString kUser = QStringLiteral("MailUser");
const QString kPassword = QStringLiteral("MailPassword");
const QString kSender = QStringLiteral("MailSender");
} // namespace

int MailSettings::usualPort(Security security)
{
    switch (security) {
    case Security::None: return 25;
    case Security::StartTls: return 587;
    case Security::Tls: return 465;
    }
    // Reached only by a value outside the three enumerators; such a value gets the STARTTLS port.
    return 587;
}

QString MailSettings::securityName(Security security)
{
    switch (security) {
    case Security::None: return QStringLiteral("none");
    case Security::StartTls: return QStringLiteral("starttls");
    case Security::Tls: return QStringLiteral("tls");
    }
    return {};
}

MailSettings::Security MailSettings::securityNamed(const QString &name)
{
    if (name == QLatin1String("none"))
        return Security::None;
    if (name == QLatin1String("tls"))
        return Security::Tls;
    // Any other name, including an empty or unknown one, reads as STARTTLS, the same default that
    // load passes for a missing key.
    return Security::StartTls;
}

MailSettings MailSettings::load(Database &db)
{
    MailSettings s;
    s.server = SiteSettings::value(db, kServer);
    // Security is read before the port because the port's fallback depends on it.
    s.security = securityNamed(SiteSettings::value(db, kSecurity, securityName(Security::StartTls)));
    bool ok = false;
    const int port = SiteSettings::value(db, kPort).toInt(&ok);
    // A port that is empty, not a number or outside 1 to 65535 gives way to the usual one: with
    // "tls" stored and no port, 465.
    s.port = ok && port > 0 && port < 65536 ? port : usualPort(s.security);
    s.user = SiteSettings::value(db, kUser);
    s.password = SiteSettings::value(db, kPassword);
    s.sender = SiteSettings::value(db, kSender);
    return s;
}

void MailSettings::store(Database &db) const
{
    Transaction tx(db);
    SiteSettings::store(db, kServer, server.trimmed());
    SiteSettings::store(db, kPort, QString::number(port));
    SiteSettings::store(db, kSecurity, securityName(security));
    SiteSettings::store(db, kUser, user);
    SiteSettings::store(db, kPassword, password);
    SiteSettings::store(db, kSender, sender.trimmed());
    tx.commit();
}

bool usableMailAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // at <= 0 rejects a text with no '@' (-1) or one that starts with it; "a@b" passes, while
    // "a@@b", "@b" and "a@" fail.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        // Plain ASCII only: the mail's headers and the SMTP commands carry no other.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringLiteral("<>()[],;:\\\"").contains(c))
            return false;
    }
    return true;
}
