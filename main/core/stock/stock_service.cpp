/*
 * Answers two read-only questions for the stock list, each with a single query. It also changes
 * one batch's sale price inside a unit of work that first requires the stock editing right, then
 * journals the change and posts a stock notice once committed.
 */
#include "main/core/stock/stock_service.h"

#include "common/lan_notice.h"
#include "common/unit_of_work.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"

using namespace Qt::StringLiterals;

namespace cl {

bool StockService::zeroStockHidden()
{
    const QVariant hidden =
        db_.scalar(u"SELECT ZeroStockHidden FROM defaultvalue WHERE defaultvalueid = 1"_s);
    // Only a stored 1 hides batches; no value, or any other number, shows them.
    return hidden.isValid() && hidden.toInt() == 1;
}

bool StockService::anyBelowLowerLimit()
{
    return db_.exec(u"SELECT 1 FROM stock_st WHERE \"库存数量\" <= \"库存下限\" LIMIT 1"_s).next();
}

bool StockService::changeSalePrice(const QString& stockId, Money price)
{
    UnitOfWork work(db_);
    RightsCheck(db_, catalog_).require(u"p_stock_edit");
    // No row updated means the batch is gone; returning before commit writes neither journal nor
    // notice.
    if (db_.execute(u"UPDATE stock SET saleprice = ? WHERE stockid = ?"_s, {price.toSqlText(), stockId}) == 0)
        return false;
    writeJournal(db_, u"库存查看"_s, u"修改"_s, u"修改售价"_s + stockId);
    work.noticeAfterCommit(QString(notice::kChangeStock));
    work.commit();
    return true;
}

} // namespace cl
