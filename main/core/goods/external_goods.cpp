/*
 * Computes an external line's prices and turns an external article into a catalogue row.
 * requireAllowed reads the shop flag. resolve checks the document's edit right, reuses an equal
 * article, or inserts a new row inside one unit of work. The change notice goes out only after
 * commit. insertExternalGoodsRow writes into whatever unit of work its caller holds.
 */
#include "main/core/goods/external_goods.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/goods/goods_identity.h"
#include "main/core/goods/goods_service.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace cl {

ExternalLinePrices externalLinePrices(Money listPrice, Money discount, Money quantity)
{
    // A zero discount means no discount. For example, list 12.00 with discount 0.85 gives a
    // charged price of 10.20, and with quantity 3 an amount of 30.60.
    const Money factor = discount.isZero() ? Money::fromInt(1) : discount;
    const Money charged = listPrice.multipliedBy(factor, 2);
    return {charged, charged.multipliedBy(quantity, 2)};
}

void ExternalGoodsService::requireAllowed()
{
    const QVariant allowed =
        db_.scalar(u"SELECT externalgoodsflag FROM defaultvalue WHERE defaultvalueid = 1"_s);
    // Only the value 1 allows external goods; an invalid result or any other value refuses.
    if (allowed.isValid() && allowed.toInt() == 1) return;
    throw Refusal(u"对不起,不允许添加外部货品"_s, u"如有问题请联系管理员"_s);
}

QString insertExternalGoodsRow(Database& db, const ExternalGoods& g)
{
    const QString id = u"HP"_s + timeBasedId();
    // An empty defeasance marks the row live, the state GoodsService::change looks for.
    db.execute(u"INSERT INTO goods (goodsid, goodstypeid, goodsname, code, spec, unit, brand, producingarea, "
               u"mnemocode, referencecost, operater, operatedate, defeasance) "
               u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
               {id, g.typeCode, g.name, g.code, g.spec, g.unit, g.brand, g.area,
                pinyinInitials(g.name.trimmed()), g.cost.toSqlText(), CurrentOperator::name(),
                ProgramClock::nowText()});
    // The sale price is written by a separate update only when given, so otherwise the column
    // keeps its default.
    if (g.catalogueSalePrice)
        db.execute(u"UPDATE goods SET saleprice = ? WHERE goodsid = ?"_s,
                   {g.catalogueSalePrice->toSqlText(), id});
    writeJournal(db, kGoodsJournalModule, u"增加"_s, u"增加货品"_s + g.name);
    return id;
}

ExternalGoodsRow ExternalGoodsService::resolve(const ExternalGoods& g, const QString& documentEditKey)
{
    RightsCheck(db_, catalog_).require(documentEditKey);
    UnitOfWork work(db_);
    // findEqualGoods counts voided rows too, so a matching voided article is reused and nothing is
    // written.
    const QString existing = findEqualGoods(db_, g.identity());
    if (!existing.isEmpty()) return {existing, false};
    QString id;
    try {
        id = insertExternalGoodsRow(db_, g);
        work.noticeAfterCommit(QString(notice::kChangeGoods));
        work.commit();
    } catch (...) {
        // The work is rolled back first, so the failure journal row is written in its own unit of
        // work instead of the discarded one.
        work.rollback();
        journalGoodsFailure(db_);
        throw;
    }
    return {id, true};
}

} // namespace cl
