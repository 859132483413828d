#pragma once

#include "ResultSet.h"

class Database;

// A program user as tblUser holds it; each right is "Y" or "N".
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

// The statements of the user master and of the password change. Throw DbError with the
// server's text.
class UserQueries
{
public:
    explicit UserQueries(Database &db) : m_db(db) {}

    int count();
    // Users whose name begins with the text.
    ResultSet list(const QString &prefix);
    ResultSet find(const QString &name);
    void insert(const User &user);
    // Replaces the stored user's row with the new one, whole or not at all.
    void replace(const QString &storedName, const User &user);
    void remove(const QString &name);

    bool passwordMatches(const QString &name, const QString &password);
    void setPassword(const QString &name, const QString &password);

private:
    Database &m_db;
};
