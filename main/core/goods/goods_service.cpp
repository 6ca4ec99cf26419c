/*
 * Loads, checks, adds and changes goods rows. add and change both check the edit right and the
 * fields, then share write, which performs the write and its journal row in one unit of work. The
 * change notice is sent after commit. On failure, journalGoodsFailure logs in a unit of work of
 * its own and the error is rethrown. voidTarget tells the void machinery which table and key to
 * use and what extra step to run.
 */
#include "main/core/goods/goods_service.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/goods/goods_identity.h"
#include "main/core/goods/goods_pricing.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// A margin of exactly 100 is refused too, since derivedSalePrice has no price for it.
const Money kMarginLimit = Money::fromInt(100);

} // namespace

bool GoodsService::hasGoodsTypes()
{
    // Any valid result means at least one type row exists.
    return db_.scalar(u"SELECT 1 FROM goodstype LIMIT 1"_s).isValid();
}

std::optional<Goods> GoodsService::load(const QString& id)
{
    QSqlQuery row =
        db_.exec(u"SELECT goodsid, goodstypeid, goodsname, code, spec, unit, brand, producingarea, "
                 u"manufacturer, stocklower, saleprice, referencecost, profitmargin, digit, remark, "
                 u"mnemocode FROM goods WHERE goodsid = ?"_s,
                 {id});
    if (!row.next()) return std::nullopt;
    Goods g;
    g.id = row.value(u"goodsid"_s).toString();
    g.typeCode = row.value(u"goodstypeid"_s).toString();
    g.name = row.value(u"goodsname"_s).toString();
    g.code = row.value(u"code"_s).toString();
    g.spec = row.value(u"spec"_s).toString();
    g.unit = row.value(u"unit"_s).toString();
    g.brand = row.value(u"brand"_s).toString();
    g.area = row.value(u"producingarea"_s).toString();
    g.manufacturer = row.value(u"manufacturer"_s).toString();
    g.stockLower = Money::fromSqlValue(row.value(u"stocklower"_s));
    g.salePrice = Money::fromSqlValue(row.value(u"saleprice"_s));
    g.referenceCost = Money::fromSqlValue(row.value(u"referencecost"_s));
    g.profitMargin = Money::fromSqlValue(row.value(u"profitmargin"_s));
    // A NULL digit shows as 2, as in saleDecimalsOf; out-of-range values are left for checkFields
    // to refuse on save.
    g.digit = row.value(u"digit"_s).isNull() ? 2 : row.value(u"digit"_s).toInt();
    g.remark = row.value(u"remark"_s).toString();
    g.mnemocode = row.value(u"mnemocode"_s).toString();
    return g;
}

void GoodsService::checkFields(const Goods& goods) const
{
    // The name is checked trimmed, matching the trimmed name that write stores.
    if (goods.name.trimmed().isEmpty() || goods.typeCode.isEmpty())
        throw Refusal(u"请完整输入"_s, u"红色字体为必填项"_s);
    if (goods.profitMargin >= kMarginLimit) throw Refusal(u"对不起利润率不能超过100%"_s);
    if (goods.digit < 0 || goods.digit > kMaxSaleDecimals)
        throw Refusal(u"售价小数位数只能是0到%1位"_s.arg(kMaxSaleDecimals));
}

void GoodsService::add(Goods& goods)
{
    RightsCheck(db_, catalog_).require(kGoodsEditKey);
    checkFields(goods);
    if (!findEqualGoods(db_, goods.identity()).isEmpty())
        throw Refusal(u"已有相同记录存在！[货品名称 编号 规格 单位 品牌 类型同时存在相同]"_s);
    // The new id is written into the caller's object so the editor can see which row it added.
    goods.id = u"HP"_s + timeBasedId();
    write(goods, true);
}

void GoodsService::change(const Goods& goods)
{
    RightsCheck(db_, catalog_).require(kGoodsEditKey);
    checkFields(goods);
    // Only live rows (empty defeasance) can be changed; no equal-article check is made on change.
    if (!db_.scalar(u"SELECT 1 FROM goods WHERE goodsid = ? AND defeasance = ''"_s, {goods.id}).isValid())
        throw Refusal(u"该货品已不存在或已被删除"_s);
    write(goods, false);
}

void GoodsService::write(const Goods& g, bool adding)
{
    const QString name = g.name.trimmed();
    // The field order follows the insert's column list and the update's placeholders alike, with
    // goodsid last, where the update uses it in its WHERE clause.
    const QVariantList fields{g.typeCode,
                              name,
                              g.code,
                              g.spec,
                              g.unit,
                              g.brand,
                              g.area,
                              g.manufacturer,
                              g.stockLower.toSqlText(),
                              g.salePrice.toSqlText(),
                              g.referenceCost.toSqlText(),
                              g.profitMargin.toSqlText(),
                              g.digit,
                              g.remark,
                              pinyinInitials(name),
                              CurrentOperator::name(),
                              ProgramClock::nowText(),
                              g.id};
    try {
        // `work` lives inside the try, so by the time the catch runs it has left scope, and the
        // failure journal opens a fresh unit of work.
        UnitOfWork work(db_);
        if (adding) {
            db_.execute(u"INSERT INTO goods (goodstypeid, goodsname, code, spec, unit, brand, producingarea, "
                        u"manufacturer, stocklower, saleprice, referencecost, profitmargin, digit, remark, "
                        u"mnemocode, operater, operatedate, goodsid, defeasance) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                        fields);
            writeJournal(db_, kGoodsJournalModule, u"增加"_s, u"增加货品"_s + name);
        } else {
            db_.execute(
                u"UPDATE goods SET goodstypeid = ?, goodsname = ?, code = ?, spec = ?, unit = ?, brand = ?, "
                u"producingarea = ?, manufacturer = ?, stocklower = ?, saleprice = ?, referencecost = ?, "
                u"profitmargin = ?, digit = ?, remark = ?, mnemocode = ?, operater = ?, operatedate = ? "
                u"WHERE goodsid = ? AND defeasance = ''"_s,
                fields);
            writeJournal(db_, kGoodsJournalModule, u"修改"_s, u"修改货品"_s + name);
        }
        work.noticeAfterCommit(QString(notice::kChangeGoods));
        work.commit();
    } catch (...) {
        journalGoodsFailure(db_);
        throw;
    }
}

VoidTarget GoodsService::voidTarget()
{
    // The extra step runs in the voiding unit of work and sets chk_y to 0 in goods_py for the same
    // id.
    return {u"goods"_s, u"goodsid"_s, kGoodsJournalModule, [](UnitOfWork& work, const QVariant& id) {
                work.db().execute(u"UPDATE goods_py SET chk_y = 0 WHERE goodsid = ?"_s, {id});
            }};
}

void journalGoodsFailure(Database& db)
{
    try {
        // A DbError while writing the failure row is swallowed, so the caller's original exception
        // is what propagates.
        UnitOfWork work(db);
        writeJournal(db, kGoodsJournalModule, u"失败"_s, u"异常"_s);
        work.commit();
    } catch (const DbError&) {
    }
}

} // namespace cl
