/*
 * Holds the single process-wide object whose visitsChanged signal the windows connect to.
 */
#include "VisitEvents.h"

VisitEvents &VisitEvents::instance()
{
    static VisitEvents events;
    return events;
}
