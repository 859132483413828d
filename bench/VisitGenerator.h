#pragma once

#include <QDate>
#include <QStringList>
#include <functional>

class Database;

// Fills an empty database (base tables only) with the masters and visits of a site that has run the
// desk for years: returning visitors, departments, employees, visitor types, a watch list, and out
// times on every visit but today's.
namespace VisitGenerator {

struct Options
{
    int visits = 1000000;
    int days = 3650; // ending with lastDay
    QDate lastDay = QDate::currentDate();
    int watchListed = 300; // visits on the watch list
    quint32 seed = 20261212;
    std::function<void(int)> progress; // visits stored so far
};

struct Summary
{
    int visits = 0;
    int visitors = 0; // distinct name, address and mobile number
    QDate busiestDay; // a day with the most visits
    int busiestDayVisits = 0;
    QStringList names;  // every visitor's name, for keys of the look-ups
    QStringList phones; // every visitor's mobile number
    QStringList watchListedNames;
    QStringList departments; // names
    QStringList employees;   // names
};

// Stores everything through bound multi-row inserts in large transactions, with the look-up
// indexes dropped during the load and built again at the end. Throws DbError.
Summary fill(Database &db, const Options &options);

} // namespace VisitGenerator
