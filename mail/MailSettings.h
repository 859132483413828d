#pragma once

#include <QString>

class Database;

// How the desks reach the site's mail server, kept as site settings (tblSetting) so that every desk
// sends the same way.
struct MailSettings
{
    enum class Security { None, StartTls, Tls };

    QString server;
    int port = 587;
    Security security = Security::StartTls;
    QString user;
    // Kept readable, as the server needs it; the settings window never shows it back.
    QString password;
    QString sender;

    // The port a server usually listens on for a kind of security.
    static int usualPort(Security security);
    static QString securityName(Security security); // "none", "starttls", "tls": as stored
    static Security securityNamed(const QString &name);

    // Mails are queued and sent only once a server and a sender are set.
    bool configured() const { return !server.trimmed().isEmpty() && !sender.trimmed().isEmpty(); }

    // The stored settings; defaults for those never set. Throws DbError.
    static MailSettings load(Database &db);
    // Stores every setting, all or nothing. Throws DbError.
    void store(Database &db) const;
};

// Whether a text can be an envelope address: plain ASCII, one '@' between a local part and a domain,
// and nothing that could end a header line or an SMTP command early (blanks, control characters,
// brackets, commas). Anything else is treated as no address.
bool usableMailAddress(const QString &address);
