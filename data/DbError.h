#pragma once

#include <QString>
#include <stdexcept>

// A failed database operation. description() is the server's or the driver's own text,
// which callers show to the operator or search for known fragments.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }

    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// A commit whose answer never came: the connection was lost after the server may have taken it, so
// whether the work was stored is known only once it is looked for.
class CommitOutcomeUnknown : public DbError
{
public:
    using DbError::DbError;
};
