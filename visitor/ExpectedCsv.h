#pragma once

#include "ExpectedVisits.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

// The expected visitors of a CSV file, as a host or a spreadsheet writes them: a header row naming
// the columns in any order, then one visitor a row. UTF-8 (with or without its mark) or Windows-1252,
// separated by commas or semicolons, fields quoted where they hold separators, quotes or line breaks.
namespace ExpectedCsv {

// The columns, in the template's order; Name, Employee and Date must be there.
QStringList columnNames();
QStringList requiredColumns();

// The template: the header row alone, in UTF-8 with its mark, so that a spreadsheet reads it as such.
QByteArray templateFile();

// The file's text: UTF-8 where the bytes are UTF-8, otherwise Windows-1252 (of which Latin-1 is part).
QString decode(const QByteArray &bytes);

struct Record
{
    int line = 0; // the file's line the record begins on
    QStringList fields;
};

// The records of the text, separated by the separator. Fails (false, with the line and reason in
// error) only for a quoted field that is never closed, which would swallow the rest of the file.
bool splitRecords(const QString &text, QChar separator, QList<Record> &records, QString &error);

// What the rows are checked against.
struct Masters
{
    QMap<QString, QString> departments;               // lower-case name -> name
    QMultiMap<QString, QString> employees;            // lower-case name -> department name
    std::function<QStringList(const QDate &)> keysOn; // who is expected on a day already (keyOf)
};

struct BadRow
{
    int line = 0;
    QString reason;
};

struct Reading
{
    QString refused; // the whole file is refused, for this reason; nothing else is filled then
    QList<ExpectedVisit> good;
    QList<BadRow> bad;
};

// Reads and checks every row; a row is good whole, or bad with every reason found.
Reading read(const QByteArray &bytes, const Masters &masters);

} // namespace ExpectedCsv
