#pragma once

#include "common/schema_catalog.h"

#include <QString>

namespace cl {

// The company details printed on forms (the one row of `company`).
struct CompanyDetails {
    QString address, tel, netaddress, email, remark, fax, openbank, accountnumber;
};

class CompanySettings {
public:
    CompanySettings(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // The details of the company row; empty texts when there is none. Throws DbError.
    CompanyDetails read();
    // Writes the details after checking the right (RightRefused), creating the row when the
    // database has none. Throws DbError; nothing is written then.
    void save(const CompanyDetails& details);
    // The shop's name as forms print it: the company name kept with the SMS settings of the
    // settings row, since the company row has no name.
    QString companyName();

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
