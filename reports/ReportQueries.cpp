#include "ReportQueries.h"

#include "Database.h"

ResultSet ReportQueries::visitsOfPeriod(const QDate &from, const QDate &to)
{
    ResultSet all;
    visitsOfPeriod(from, to, [&all](const ResultSet &batch) { all.append(batch); });
    return all;
}

int ReportQueries::visitsOfPeriod(const QDate &from, const QDate &to,
                                  const std::function<void(const ResultSet &)> &eachBatch)
{
    // visitortemp is the report's workspace only while it reads it back: the transaction is rolled
    // back, so a pass that another desk is printing meanwhile neither enters this report nor loses
    // its row to it.
    Transaction workspace(m_db);
    m_db.emptyTable(QStringLiteral("visitortemp"));
    m_db.execute(QStringLiteral("insert into visitortemp select a.vid,a.ddate,%1,'',b.departmentname,'','',a.vname,"
                                "a.vaddress,a.phoneno,a.extno,a.floor,a.intime,a.outtime,a.purpose,a.remarks,'','',"
                                "A.VisitorType,A.AccessCarNo,A.MaterialDeclared,A.expiryDate,A.EmployeeName,"
                                "A.CompanyName,A.IDType,A.IDNo from tblvisitormaster a,tbldepartment b where "
                                "b.departmentcode=a.dept and ddate between ? and ? and  1=1")
                     .arg(m_db.dialect().emptyCounter()),
                 {from, to});
    return m_db.queryInBatches(QStringLiteral("Select * from visitorTemp"), {}, 2000, eachBatch);
}
