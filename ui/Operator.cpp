#include "Operator.h"

#include "WidgetOperator.h"

namespace {
Operator *current = nullptr;
}

const QString &Operator::title()
{
    static const QString text = QStringLiteral("KV Visitors Management System");
    return text;
}

Operator &op()
{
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
