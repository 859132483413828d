#include "EmployeeQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"

ResultSet EmployeeQueries::list(bool byName, const QString &prefix)
{
    return m_db.query(byName ? QStringLiteral(" select * from tblemployee where empname like ? escape '\\'")
                             : QStringLiteral("select * from tblemployee where paycode like ? escape '\\'"),
                      {likePrefix(prefix)});
}

ResultSet EmployeeQueries::find(const QString &paycode)
{
    return m_db.query(QStringLiteral("select * from tblemployee where paycode=?"), {paycode});
}

ResultSet EmployeeQueries::withPaycodeOrName(const QString &paycode, const QString &name)
{
    return m_db.query(QStringLiteral("select * from tblemployee where paycode=? or empname=?"), {paycode, name});
}

bool EmployeeQueries::hasVisits(const QString &paycode)
{
    return m_db.query(QStringLiteral(" select b.paycode from tblvisitormaster a , tblemployee b where b.paycode= ? "
                                     "and a.paycode=b.paycode "),
                      {paycode})
               .recordCount()
           > 0;
}

void EmployeeQueries::insert(const Employee &e)
{
    Transaction tx(m_db);
    m_db.execute(
        QStringLiteral("Insert into tblemployee (Active,Paycode,EmpName,CompanyCode,Departmentcode,Designation,"
                       "Floor,Telephone,Extno,E_mail) values(?,?,?,' ',?,?,?,?,?,?)"),
        {e.active, e.paycode, e.name, e.departmentCode, e.designation, e.floor, e.telephone, e.extension, e.email});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::EmployeeAdded, e.paycode);
    tx.commit();
}

void EmployeeQueries::update(const Employee &e)
{
    Transaction tx(m_db);
    m_db.execute(
        QStringLiteral("update tblemployee set Active =?,empname=?,Departmentcode=?,Designation=?,Floor=?,"
                       "Telephone = ?,extno=?,E_mail=? where paycode=?"),
        {e.active, e.name, e.departmentCode, e.designation, e.floor, e.telephone, e.extension, e.email, e.paycode});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::EmployeeChanged, e.paycode);
    tx.commit();
}

void EmployeeQueries::remove(const QString &paycode)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("delete from tblemployee where paycode=?"), {paycode});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::EmployeeRemoved, paycode);
    tx.commit();
}

ResultSet EmployeeQueries::departmentsStartingWith(const QString &prefix)
{
    return m_db.query(QStringLiteral("select * from tbldepartment where DepartmentName like ? escape '\\'"),
                      {likePrefix(prefix)});
}

std::optional<QString> EmployeeQueries::departmentName(const QString &code)
{
    ResultSet dept =
        m_db.query(QStringLiteral("select departmentname from tbldepartment where departmentcode=?"), {code});
    if (dept.eof())
        return std::nullopt;
    return dept.text(QStringLiteral("departmentname"));
}

std::optional<QString> EmployeeQueries::departmentCode(const QString &name)
{
    ResultSet dept = m_db.query(
        QStringLiteral(" Select departmentname,departmentcode From tbldepartment where departmentname=?"), {name});
    if (dept.eof())
        return std::nullopt;
    return dept.text(QStringLiteral("departmentcode")).trimmed();
}
