#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

class Database;

// One row of tblvisitormaster as a test needs it, written with designated initialisers. What a test
// leaves out is stored as NULL: a null text, an invalid date or time. An empty text ("") is stored
// as an empty text.
struct VisitSeed
{
    QString vid = {};
    // cvid; 0: the counter the visitor ID names. IDs that are not of the entry window's form (such
    // as "V0000001") must give it.
    int counter = 0;
    QDate day = {};
    QString name = {};
    QDateTime in = {};
    QDateTime out = {};
    QString company = {}; // the old company column, where the desk stores a blank
    QString dept = {};
    QString paycode = {};
    QString empcode = {};
    QString address = {};
    QString phone = {};
    QString extension = {};
    QString floor = {};
    QString purpose = {};
    QString remarks = {};
    QString path = {};
    QString companyName = {};
    QString material = {};
    QString visitorType = {};
    QString accessCard = {};
    QDateTime expiry = {};
    QString employeeName = {};
    QString idType = {};
    QString idNumber = {};
    // Valid: the visit's photo file Photo/<ID>.jpg is written too, a picture of this colour.
    QColor photo = {};
};

// Stores the visit with bound values, and its photo file when it has one.
void addVisit(Database &db, const VisitSeed &visit);
