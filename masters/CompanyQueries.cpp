/*
 * Runs the company statements on one Database, held by reference, so a CompanyQueries must not
 * outlive it. insert and rename write their change and its audit record in one transaction,
 * committed only after both.
 */
#include "CompanyQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"

ResultSet CompanyQueries::list(bool byCode, const QString &prefix)
{
    // The escape clause makes backslash the escape character in the pattern that likePrefix builds
    // from the typed text.
    return m_db.query(byCode ? QStringLiteral(" select * from tblCompany where CompanyCode like ? escape '\\'")
                             : QStringLiteral(" select * from tblCompany where CompanyName like ? escape '\\'"),
                      {likePrefix(prefix)});
}

ResultSet CompanyQueries::find(const QString &code)
{
    return m_db.query(QStringLiteral("select * from tblCompany where CompanyCode=?"), {code});
}

bool CompanyQueries::exists(const QString &code)
{
    return find(code).recordCount() > 0;
}

void CompanyQueries::insert(const QString &code, const QString &name)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("Insert into tblCompany(CompanyCode,CompanyName) values(?,?) "), {code, name});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::CompanyAdded, code);
    tx.commit();
}

void CompanyQueries::rename(const QString &code, const QString &name)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("update tblCompany set  CompanyName =?  where CompanyCode=?"), {name, code});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::CompanyChanged, code);
    tx.commit();
}
