/*
 * Writes visitor IDs, parses them back, and chooses the next ID for a day; parse and next both
 * reject any ID that isValid refuses.
 */
#include "VisitId.h"

QString VisitId::text() const
{
    return QStringLiteral("V") + m_day.toString(QStringLiteral("ddMMyy")) + QString::number(m_counter);
}

std::optional<VisitId> VisitId::parse(const QString &text)
{
    // "V", six digits of the day, then one to five digits of the counter, the first not a zero.
    if (text.size() < 8 || text.size() > 12 || (text.front() != u'V' && text.front() != u'v'))
        return std::nullopt;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    // Index 7 is the counter's first digit; refusing a leading zero gives each ID exactly one
    // text.
    if (text.at(7) == u'0')
        return std::nullopt;
    const auto number = [&text](qsizetype at, qsizetype digits) { return text.mid(at, digits).toInt(); };
    // The digits at 1–2, 3–4 and 5–6 are day, month and year; an impossible date or a counter
    // above MaximumCounter fails isValid.
    const QDate day(2000 + number(5, 2), number(3, 2), number(1, 2));
    const VisitId id(day, number(7, text.size() - 7));
    if (!id.isValid())
        return std::nullopt;
    return id;
}

std::optional<VisitId> VisitId::next(const QDate &day, std::optional<int> highest)
{
    // A day whose highest counter is already MaximumCounter has no ID left.
    if (highest && *highest >= MaximumCounter)
        return std::nullopt;
    const VisitId id(day, highest ? *highest + 1 : 1);
    if (!id.isValid())
        return std::nullopt;
    return id;
}
