#pragma once

#include <QDate>
#include <QString>
#include <optional>

// A visitor ID: "V", the visit's day as ddMMyy, and the day's counter without leading zeros
// ("V1312261" is the first visit of 13 December 2026). The counter is a 16-bit number in every
// database, so a day holds at most MaximumCounter visits.
class VisitId
{
public:
    static constexpr int MaximumCounter = 32767;

    VisitId() = default;
    VisitId(const QDate &day, int counter) : m_day(day), m_counter(counter) {}

    const QDate &day() const { return m_day; }
    int counter() const { return m_counter; }
    bool isValid() const { return m_day.isValid() && m_counter >= 1 && m_counter <= MaximumCounter; }
    QString text() const;

    // The ID a text names, exactly as text() writes it (a scanner with Caps Lock on may type a small
    // "v"); nothing for any other text. Two-digit years are of this century.
    static std::optional<VisitId> parse(const QString &text);
    // The ID that follows the highest counter stored for the day (nothing stored: the first);
    // nothing when the day has no ID left.
    static std::optional<VisitId> next(const QDate &day, std::optional<int> highest);

    friend bool operator==(const VisitId &, const VisitId &) = default;

private:
    QDate m_day;
    int m_counter = 0;
};
