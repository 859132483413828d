#pragma once

#include "ResultSet.h"

#include <QDate>
#include <functional>

class Database;

// The report window's statements. Throw DbError with the server's text.
class ReportQueries
{
public:
    explicit ReportQueries(Database &db) : m_db(db) {}

    // Every visit of the period, both ends included, with its department's name: the rows of
    // visitortemp as the period fills it. Visits whose department is gone are left out.
    ResultSet visitsOfPeriod(const QDate &from, const QDate &to);
    // The same rows handed over a batch at a time as they are read; gives how many were read.
    int visitsOfPeriod(const QDate &from, const QDate &to, const std::function<void(const ResultSet &)> &eachBatch);

private:
    Database &m_db;
};
