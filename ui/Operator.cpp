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

void Operator::showError(QWidget *parent, const DbError &error)
{
    inform(parent, error.description(), Icon::Information);
}
