/*
 * Keeps the process-wide Operator pointer and the shared helpers of the Operator interface. op()
 * returns whatever setOperator() last stored, and creates a WidgetOperator on first use when none
 * is set.
 */
#include "Operator.h"

#include "DbError.h"
#include "WidgetOperator.h"

namespace {
Operator *current = nullptr;
}

const QString &Operator::title()
{
    static const QString text = QStringLiteral("KV Visitors Management System");
    return text;
}

QString Operator::kindOf(Icon icon, Buttons buttons)
{
    // Yes/No boxes count as questions whatever icon they carry, so this check runs before the icon
    // switch.
    if (buttons == Buttons::YesNo)
        return QStringLiteral("Question");
    switch (icon) {
    case Icon::Critical: return QStringLiteral("Critical");
    case Icon::Warning: return QStringLiteral("Warning");
    case Icon::Question: return QStringLiteral("Question");
    case Icon::None:
    case Icon::Information: break;
    }
    return QStringLiteral("Information");
}

Operator &op()
{
    // The fallback is a function-local static built once, so after setOperator(nullptr) the next
    // op() returns that same object again.
    if (!current) {
        static WidgetOperator fallback;
        current = &fallback;
    }
    return *current;
}

void setOperator(Operator *implementation)
{
    current = implementation;
}

void Operator::showError(QWidget *parent, const DbError &error)
{
    inform(parent, error.description(), Icon::Information);
}
