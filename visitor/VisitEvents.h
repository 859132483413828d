#pragma once

#include <QObject>

// Tells the windows that show visits that this desk has stored one, so that they show it at once
// instead of at their next timed refresh.
class VisitEvents : public QObject
{
    Q_OBJECT

public:
    static VisitEvents &instance();

    // Called after a visit or an out time has been committed.
    static void notifyChanged() { emit instance().visitsChanged(); }

Q_SIGNALS:
    void visitsChanged();

private:
    VisitEvents() = default;
};
