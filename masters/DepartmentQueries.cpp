/*
 * Runs the department master's statements on the Database it was given: a prefix search, a look-up
 * by code, a check for employees in a department, and insert, update and delete. Each write opens
 * a Transaction, runs its statement, writes an AuditTrail record naming appState().LoginUser
 * through the same connection, and only then calls commit. If the statement or the audit record
 * throws a DbError, commit is never reached.
 */
#include "DepartmentQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"

ResultSet DepartmentQueries::list(bool byCode, const QString &prefix)
{
    // byCode picks the column searched. likePrefix builds the LIKE pattern from the typed text,
    // and the ESCAPE clause makes backslash that pattern's escape character.
    return m_db.query(byCode ? QStringLiteral(" select * from tbldepartment where Departmentcode like ? escape '\\'")
                             : QStringLiteral(" select * from tbldepartment where departmentname like ? escape '\\'"),
                      {likePrefix(prefix)});
}

ResultSet DepartmentQueries::find(const QString &code)
{
    return m_db.query(QStringLiteral("select * from tbldepartment where departmentcode=?"), {code});
}

bool DepartmentQueries::exists(const QString &code)
{
    // This is true once any row has the code. It reuses find, so it fetches whole rows only to
    // count them.
    return find(code).recordCount() > 0;
}

bool DepartmentQueries::hasEmployees(const QString &code)
{
    // One employee row that carries the code is enough to make this true.
    return m_db.query(QStringLiteral(" select Departmentcode from tblemployee where departmentcode= ?"), {code})
               .recordCount()
           > 0;
}

void DepartmentQueries::insert(const Department &d)
{
    Transaction tx(m_db);
    m_db.execute(
        QStringLiteral("Insert into Tbldepartment(departmentcode,departmentname,Email_id,sendmail) values(?,?,?,?)"),
        {d.code, d.name, d.email, d.sendMail});
    // The audit record goes through m_db before commit, so it belongs to the same transaction as
    // the insert.
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::DepartmentAdded, d.code);
    tx.commit();
}

void DepartmentQueries::update(const Department &d)
{
    Transaction tx(m_db);
    m_db.execute(
        QStringLiteral("update tbldepartment set  departmentname =?, email_id=?,sendmail=?  where departmentcode=?"),
        {d.name, d.email, d.sendMail, d.code});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::DepartmentChanged, d.code);
    tx.commit();
}

void DepartmentQueries::remove(const QString &code)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("delete from tbldepartment where departmentcode=?"), {code});
    // The audit record takes the code that was passed in, because no Department is at hand for a
    // delete.
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::DepartmentRemoved, code);
    tx.commit();
}
