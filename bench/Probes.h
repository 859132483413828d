#pragma once

#include <QDate>
#include <QString>

class Database;
struct ConnectionTarget;

// What a report probe measured: rows written, the report window's statements and the writing in
// milliseconds, and the peak resident memory of the process in MB.
struct ReportProbe
{
    int rows = -1; // -1: libxlsxwriter is not built in
    double statementsMs = 0;
    double writeMs = 0;
    double peakMb = 0;
    QString text() const;
};

// The report window's way: its statements, then Report.xls.
ReportProbe probeVisitorReport(Database &db, const QDate &from, const QDate &to, const QString &path);
// The same rows and formats written as .xlsx by libxlsxwriter.
ReportProbe probeLibxlsxwriter(Database &db, const QDate &from, const QDate &to, const QString &path);

// Opens the main window and the visitor entry window on the database, types the letter with the
// longest returning-visitor list, and gives "<rows in the list> <resident MB>".
QString probeDeskMemory(const ConnectionTarget &target);
