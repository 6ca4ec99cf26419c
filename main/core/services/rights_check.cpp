/*
 * Decides whether an operator's rights group has a rights column set to 1. The current-operator
 * overloads fetch the id and delegate, and require() turns a false answer into RightRefused.
 */
#include "main/core/services/rights_check.h"

#include "main/core/services/current_operator.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

bool RightsCheck::isGranted(QStringView key)
{
    return isGranted(key, CurrentOperator::id());
}

void RightsCheck::require(QStringView key, const QString& refusal)
{
    if (!isGranted(key)) throw RightRefused(refusal);
}

bool RightsCheck::isGranted(QStringView key, const QString& operatorId)
{
    // Keys without the "p_" prefix, in any letter case, are rejected before any catalogue or SQL
    // work.
    if (!key.startsWith(u"p_"_s, Qt::CaseInsensitive))
        throw std::invalid_argument(u"not a rights key: %1"_s.arg(key).toStdString());
    // The SQL gets the column name the catalogue returns, never the caller's key, and the
    // catalogue rejects keys that are not columns.
    const QString column = catalog_.column(u"operatemanage", key);
    const QVariant value = db_.scalar(u"SELECT "_s + column +
                                          u" FROM operatemanage WHERE rightsmanageid = "
                                          u"(SELECT rightsgroupid FROM worker WHERE workerid = ?)"_s,
                                      {operatorId});
    // A missing group row, a missing rights row and a NULL column all come back null and count as
    // refused; only the value 1 grants.
    return !value.isNull() && value.toInt() == 1;
}

} // namespace cl
