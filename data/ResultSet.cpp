/*
 * Holds a query's result in memory as column names and rows of values, read through a cursor the
 * way a recordset is. The cursor runs from -1 (before the first row) to recordCount() (after the
 * last). value() yields an invalid QVariant at either end or for an unknown column. Column names
 * are looked up case-insensitively, with a small cache for repeated lookups. The static helpers
 * turn cell values into text, dates and times, reading the embedded database's ISO texts quickly.
 * Appending and sorting work on the rows in place, and sorting puts the cursor back on the first
 * row.
 */
#include "ResultSet.h"

#include <numeric>

#include <algorithm>

ResultSet::ResultSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

void ResultSet::moveNext()
{
    if (m_position < recordCount())
        ++m_position;
}

void ResultSet::movePrevious()
{
    if (m_position >= 0)
        --m_position;
}

// The position is 1-based: 1 selects row 0, 0 puts the cursor before the first row, and anything
// past the end stops at recordCount(). For example, with 5 rows, setAbsolutePosition(9) gives 5.
void ResultSet::setAbsolutePosition(int position)
{
    m_position = std::clamp(position - 1, -1, recordCount());
}

int ResultSet::columnIndex(const QString &name) const
{
    // A cache hit needs the very same character buffer, such as the same literal passed again and
    // again. An equal text held in another buffer falls through to the scan below.
    for (const auto &[known, column] : std::as_const(m_lookedUp)) {
        if (known.constData() == name.constData() && known.size() == name.size())
            return column;
    }
    // With duplicate names, the first matching column wins.
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // Misses are cached too, as -1. Past 32 entries, new names are simply scanned on every call.
    if (m_lookedUp.size() < 32)
        m_lookedUp.append({name, found});
    return found;
}

QVariant ResultSet::value(int column) const
{
    if (bof() || eof() || column < 0 || column >= columnCount())
        return {};
    return m_rows.at(m_position).at(column);
}

QVariant ResultSet::value(const QString &name) const
{
    return value(columnIndex(name));
}

// Both invalid and null variants count as null.
bool ResultSet::isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString ResultSet::toText(const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd MMM yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd MMM yyyy HH:mm:ss"));
    default: return v.toString();
    }
}

namespace {
// Returns -1 on any non-digit. A QDate or QTime built with -1 is invalid, so callers reject the
// text. The caller must keep at + count within the text.
int digits(QStringView s, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd" at the start of the text, as the embedded database keeps dates.
QDate isoDate(QStringView s)
{
    // Only the first 10 characters are checked, so a longer text still gives its date here. A
    // month of 13 gives an invalid date.
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return {};
    return QDate(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
}

// "yyyy-MM-dd HH:mm", "…:ss" or "…:ss.zzz" (or with T), read digit by digit: a report reads
// tens of thousands of them, and a format string costs many times more.
QDateTime isoDateTime(QStringView s)
{
    const QDate date = isoDate(s);
    if (!date.isValid())
        return {};
    if (s.size() == 10)
        return date.startOfDay();
    // Only lengths 10, 16, 19 and 23 are read. Anything else, such as a text with a time zone,
    // returns invalid, and the caller falls back to format parsing.
    if ((s.size() != 16 && s.size() != 19 && s.size() != 23) || (s.at(10) != u' ' && s.at(10) != u'T')
        || s.at(13) != u':')
        return {};
    int second = 0, millisecond = 0;
    if (s.size() >= 19) {
        if (s.at(16) != u':')
            return {};
        second = digits(s, 17, 2);
    }
    if (s.size() == 23) {
        if (s.at(19) != u'.')
            return {};
        millisecond = digits(s, 20, 3);
    }
    const QTime time(digits(s, 11, 2), digits(s, 14, 2), second, millisecond);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}
} // namespace

QDate ResultSet::toDate(const QVariant &v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // The fallback parses only the first 10 characters as an ISO date.
    const QString s = v.toString().trimmed();
    const QDate fast = isoDate(s);
    if (fast.isValid())
        return fast;
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QDateTime ResultSet::toDateTime(const QVariant &v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    const QDateTime fast = isoDateTime(s);
    if (fast.isValid())
        return fast;
    // Every 'T' becomes a space, and the formats are then tried from the longest down to a bare
    // date.
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

static int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNull = ResultSet::isNullValue(a), bNull = ResultSet::isNullValue(b);
    // Nulls sort before every other value, and two nulls compare equal.
    if (aNull || bNull)
        return int(bNull) - int(aNull) == 0 ? 0 : (aNull ? -1 : 1);
    // Texts compared in place: sorting a report compares them hundreds of thousands of times.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return static_cast<const QString *>(a.constData())
            ->compare(*static_cast<const QString *>(b.constData()), Qt::CaseInsensitive);
    // When only one side is text, both sides are compared as text, so 10 sorts before "9".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const QPartialOrdering o = QVariant::compare(a, b);
    // Unordered pairs compare as equal, so a stable sort keeps their order.
    return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
}

void ResultSet::append(const ResultSet &more)
{
    // An empty set takes the other set's columns. After that, a set whose column list differs (by
    // name or order, case-sensitively) is ignored without any sign.
    if (m_columns.isEmpty())
        m_columns = more.m_columns;
    if (more.m_columns != m_columns)
        return;
    m_rows += more.m_rows;
}

void ResultSet::sortByKeys(const QVector<qint64> &keys)
{
    // There must be one key per row; otherwise the rows are left as they are.
    if (keys.size() != m_rows.size())
        return;
    QVector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so rows with equal keys keep their present order.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(m_rows.size());
    for (int i : std::as_const(order))
        sorted << std::move(m_rows[i]);
    m_rows = std::move(sorted);
    m_position = 0;
}

void ResultSet::sort(const QString &column, Qt::SortOrder order)
{
    const int c = columnIndex(column);
    if (c < 0)
        return;
    // An unknown column leaves the rows unchanged. Descending order only flips the comparison, so
    // equal rows still keep their present order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        const int cmp = compareValues(a.at(c), b.at(c));
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    m_position = 0;
}
