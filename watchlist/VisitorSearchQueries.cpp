#include "VisitorSearchQueries.h"

#include "Database.h"

ResultSet VisitorSearchQueries::byVisitorName(const QString &typed, int first)
{
    return found(QStringLiteral("vname"), typed, first);
}

ResultSet VisitorSearchQueries::byMobileNo(const QString &typed, int first)
{
    return found(QStringLiteral("phoneno"), typed, first);
}

ResultSet VisitorSearchQueries::found(const QString &column, const QString &typed, int first)
{
    QVariantList values;
    const QString sql = statement(column, typed, first, values);
    return m_db.query(sql, values);
}

QString VisitorSearchQueries::statement(const QString &column, const QString &typed, int first,
                                        QVariantList &values) const
{
    const Dialect &dialect = m_db.dialect();
    const QString qualified = QStringLiteral("a.") + column;
    QString condition = dialect.startsWith(qualified);
    values = {likePrefix(typed)};
    // The first letters pick the index that lists the matches newest first; the full comparison
    // then keeps those that begin with all of the typed text.
    const QString sameLetters = dialect.samePrefixLetters(qualified, Dialect::prefixLettersOf(typed));
    if (!sameLetters.isEmpty()) {
        condition = sameLetters + QStringLiteral(" and ") + dialect.startsWithFilter(qualified);
        values.prepend(typed);
    }
    // The name search has always called the department column "dept".
    const QString department =
        column == QLatin1String("vname") ? QStringLiteral("b.departmentname as dept") : QStringLiteral("b.departmentname");
    const QString select =
        QStringLiteral("select vid,vname,DDate,vaddress,phoneno,intime,outtime,EmployeeName,%1 "
                       "from tblvisitormaster a,tbldepartment b where b.departmentcode=a.dept and %2 "
                       "order by a.ddate desc, a.cvid desc")
            .arg(department, condition);
    return dialect.rowsFrom(select, first, PageRows);
}
