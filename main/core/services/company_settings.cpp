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
    if (!query.next()) return d;
    d.address = query.value(0).toString();
    d.tel = query.value(1).toString();
    d.netaddress = query.value(2).toString();
    d.email = query.value(3).toString();
    d.remark = query.value(4).toString();
    d.fax = query.value(5).toString();
    d.openbank = query.value(6).toString();
    d.accountnumber = query.value(7).toString();
    return d;
}

void CompanySettings::save(const CompanyDetails& d)
{
    RightsCheck(db_, catalog_).require(u"p_company_edit");
    UnitOfWork work(db_);
    if (!db_.scalar(u"SELECT 1 FROM company"_s).isValid())
        db_.execute(u"INSERT INTO company (companyid) VALUES (?)"_s, {kCompanyId});
    db_.execute(u"UPDATE company SET address = ?, tel = ?, netaddress = ?, email = ?, remark = ?, fax = ?, "
                u"openbank = ?, accountnumber = ?"_s,
                {d.address, d.tel, d.netaddress, d.email, d.remark, d.fax, d.openbank, d.accountnumber});
    work.commit();
}

QString CompanySettings::companyName()
{
    return db_.scalar(u"SELECT s_companyname FROM defaultvalue WHERE defaultvalueid = 1"_s).toString();
}

} // namespace cl
