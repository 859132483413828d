#pragma once

#include "ResultSet.h"

class Database;

// A program user as tblUser holds it; each right is "Y" or "N". The password is the one typed:
// the table keeps only its hash.
struct User
{
    QString name;
    QString password;
    QString master;
    QString visitorIn;
    QString visitorOut;
    QString report;
    QString company;
    QString department;
    QString visitorType;
    QString isUser;
};

// The statements of the user master, the login's password check and the password change. Throw
// DbError with the server's text. Each change writes its audit row, as LoginUser, in its transaction.
//
// A password is stored as its hash in PassHash, with Pass null. A password still kept as text in Pass
// (an older database, or a row an older desk wrote) is compared as before, by the server, and is
// replaced by its hash at its user's next login.
class UserQueries
{
public:
    explicit UserQueries(Database &db) : m_db(db) {}

    int count();
    // Users whose name begins with the text, with their rights: never a password or its hash.
    ResultSet list(const QString &prefix);
    ResultSet find(const QString &name);
    void insert(const User &user);
    // Replaces the stored user's row with the new one, whole or not at all. An empty password keeps
    // the stored one.
    void replace(const QString &storedName, const User &user);
    void remove(const QString &name);

    bool passwordMatches(const QString &name, const QString &password);
    // After a login that matched a password kept as text: keeps its hash instead. Nothing when the
    // password is hashed already, empty (a first login chooses one), or was changed meanwhile.
    void hashPlainPassword(const QString &name, const QString &password);
    void setPassword(const QString &name, const QString &password);

private:
    enum class Stored { Hash, PlainText, None };
    void insertRow(const User &user, Stored kind, const QString &secret);

    Database &m_db;
};
