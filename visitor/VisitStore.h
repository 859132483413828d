#pragma once

#include "VisitQueries.h"

#include <QImage>

// What became of a visit the desk tried to store. The window turns it into words.
struct StoreOutcome
{
    enum Kind {
        Stored,
        StoredUnderAnotherId, // another desk holds the typed ID: stored under the next free one
        DayFull,              // no ID of the visit's day is left
        NoDepartment,         // the department is no longer in the master
        PhotoNotWritten,      // detail: the photo file
        Refused,              // detail: the server's text
        Unknown, // the connection was lost at the commit and is still away: stored or not, no one knows yet
    };
    Kind kind = Stored;
    QString detail;

    bool stored() const { return kind == Stored || kind == StoredUnderAnotherId; }
};

namespace NewVisit {

// Stores a new visit of the named department, its pass row and its photo file, all or nothing.
// An ID that another desk stored first, before or while this one stores, is replaced by the next
// free one of the day; visit and pass then carry the ID stored. The photo file is written only while
// the visit holds its ID, so no desk ever writes over the photo of a visit another desk stores.
// A visit that an earlier store of the same visit left on the server (its commit unanswered) is
// found, never stored again. alsoWhileHeld, when given, runs inside the visit's transaction with the
// ID stored, before the photo is written; what it throws undoes the visit and leaves this call.
StoreOutcome store(VisitQueries &visits, VisitRow &visit, PassRow &pass, const QString &department, const QImage &photo,
                   const std::function<void(const QString &vid)> &alsoWhileHeld = {});

} // namespace NewVisit

namespace EditedVisit {

// Stores the changes of a visit (never its ID, date or counter). When the department and the
// employee are found in the masters, the visit takes their codes and the pass row is replaced;
// otherwise the visit keeps its department and employee code. A photo taken anew (not null) replaces
// the visit's photo file while the update is held.
StoreOutcome store(VisitQueries &visits, VisitRow &visit, PassRow &pass, const QString &department,
                   const QString &employee, const QImage &newPhoto);

} // namespace EditedVisit
