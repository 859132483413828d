#pragma once

#include "TestDesk.h"

#include <QLineEdit>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QTest>

// Text an operator may paste into any box: characters that mean something to SQL or to a like
// pattern, scripts other than Latin, emoji, a control character, and more than any box takes.
// None of them reads as a time of day.
namespace hostile {

struct Sample
{
    const char *name;
    QString text;
};

inline QList<Sample> samples()
{
    return {
        {"apostrophes and quotes", QStringLiteral("O'Neil \"Jr\" ''")},
        // As like patterns these two would find every row holding an "a", or of two letters or more.
        {"percent signs", QStringLiteral("%a%_%")},
        {"underscores", QStringLiteral("__")},
        {"backslash and semicolon", QStringLiteral("C:\\gate\\; x\\' \\%")},
        {"SQL", QStringLiteral("x'); drop table tblvisitormaster; --")},
        {"right to left", QStringLiteral("مرحبا بالعالم")},
        {"other scripts", QStringLiteral("李小龙 Ærøskøbing Ιωάννης")},
        {"emoji", QStringLiteral("Visitor 😀🚪")},
        // Two UTF-16 units each: a length limit of an odd number cuts one in half unless the box minds.
        {"row of emoji", QStringLiteral("😀").repeated(80)},
        {"control character", QStringLiteral("bell\x01here")},
        {"ten thousand characters", QString(10000, QLatin1Char('w'))},
    };
}

// Columns "backend" and "pasted": every sample on every backend.
inline void addRows()
{
    TestDesk::addBackendColumn();
    QTest::addColumn<QString>("pasted");
    for (const QString &b : TestDesk::backends())
        for (const Sample &s : samples())
            TestDesk::newBackendRow(b, s.name) << s.text;
}

// Pastes into the box in place of what it held, as Ctrl+V does (the box keeps what fits its
// length); gives what the box kept.
inline QString paste(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->clear();
    box->insert(text);
    return box->text();
}

// The first units of text that a column of that length holds, no character cut in half.
inline QString fit(const QString &text, int length)
{
    QString cut = text.left(length);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

// True when no character of the text was cut in half.
inline bool whole(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

// Every table of the database, by its name in small letters, with its rows as text in a fixed order.
using Tables = QMap<QString, QStringList>;

inline Tables tables(TestDesk &desk)
{
    Tables all;
    for (const QString &table : desk.db().handle().tables(QSql::Tables)) {
        ResultSet rs = desk.db().query(QStringLiteral("select * from ") + table);
        QStringList rows;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList fields;
            for (const QVariant &v : rs.row(r))
                fields << (ResultSet::isNullValue(v) ? QStringLiteral("<null>") : ResultSet::toText(v));
            rows << fields.join(QChar(0x1f));
        }
        rows.sort();
        all.insert(table.toLower(), rows);
    }
    return all;
}

// The tables whose rows differ, or that one of the two lacks.
inline QStringList changed(const Tables &before, const Tables &after)
{
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value() || !after.contains(it.key()))
            names << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            names << it.key();
    return names;
}

} // namespace hostile
