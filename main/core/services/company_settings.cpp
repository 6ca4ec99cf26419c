/*
 * Reads and writes the company row that forms print, and reads the shop name from the settings
 * row. read takes the first row by companyid and returns empty texts when the table has none. save
 * checks the edit right first. Then, inside one unit of work, it inserts the fixed-id row if the
 * table is empty and sets the eight columns. companyName reads defaultvalue, not company.
 */
#include "main/core/services/company_settings.h"

#include "common/unit_of_work.h"
#include "main/core/services/rights_check.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The row the shipped database carries; a database without one gets it.
const QString kCompanyId = u"2008080808"_s;

} // namespace

CompanyDetails CompanySettings::read()
{
    QSqlQuery query =
        db_.exec(u"SELECT address, tel, netaddress, email, remark, fax, openbank, accountnumber "
                 u"FROM company ORDER BY companyid"_s);
    CompanyDetails d;
    // With no row, every field stays an empty QString and nothing is thrown.
    if (!query.next()) return d;
    d.address = query.value(u"address"_s).toString();
    d.tel = query.value(u"tel"_s).toString();
    d.netaddress = query.value(u"netaddress"_s).toString();
    d.email = query.value(u"email"_s).toString();
    d.remark = query.value(u"remark"_s).toString();
    d.fax = query.value(u"fax"_s).toString();
    d.openbank = query.value(u"openbank"_s).toString();
    d.accountnumber = query.value(u"accountnumber"_s).toString();
    return d;
}

void CompanySettings::save(const CompanyDetails& d)
{
    RightsCheck(db_, catalog_).require(u"p_company_edit");
    UnitOfWork work(db_);
    // An invalid scalar result means the table has no row. Inserting one gives the UPDATE below
    // something to change, so a first save on an empty database still stores the details.
    if (!db_.scalar(u"SELECT 1 FROM company"_s).isValid())
        db_.execute(u"INSERT INTO company (companyid) VALUES (?)"_s, {kCompanyId});
    // The statement has no WHERE clause, so every row of company gets these values, not only the
    // first one that read returns.
    db_.execute(u"UPDATE company SET address = ?, tel = ?, netaddress = ?, email = ?, remark = ?, fax = ?, "
                u"openbank = ?, accountnumber = ?"_s,
                {d.address, d.tel, d.netaddress, d.email, d.remark, d.fax, d.openbank, d.accountnumber});
    // The insert and the update become visible together at this commit.
    work.commit();
}

QString CompanySettings::companyName()
{
    return db_.scalar(u"SELECT s_companyname FROM defaultvalue WHERE defaultvalueid = 1"_s).toString();
}

} // namespace cl
