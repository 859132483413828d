#include "ResultSet.h"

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

void ResultSet::setAbsolutePosition(int position)
{
    m_position = std::clamp(position - 1, -1, recordCount());
}

int ResultSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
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

QDate ResultSet::toDate(const QVariant &v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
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
    if (aNull || bNull)
        return int(bNull) - int(aNull) == 0 ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const QPartialOrdering o = QVariant::compare(a, b);
    return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
}

void ResultSet::sort(const QString &column, Qt::SortOrder order)
{
    const int c = columnIndex(column);
    if (c < 0)
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        const int cmp = compareValues(a.at(c), b.at(c));
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    m_position = 0;
}
