/*
 * Defines the traits of the three stock document kinds: table and column names, numbering
 * prefixes, rights key, journal module, LAN notices and user texts. It also defines the
 * DocumentService subclass that posts and voids them. stockDocumentTraits builds the traits once
 * into function statics, and the service, the list and the editor all read them from there.
 * Posting dispatches on the kind to StockPostings inside the caller's unit of work and turns a
 * posting failure into a Refusal. voidTarget checks the posted mark again under a row lock before
 * a void goes ahead.
 */
#include "main/core/stock/stock_documents.h"

#include "common/lan_notice.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/refusal.h"
#include "main/core/stock/stock_postings.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The goods attributes every stock document line copies from its batch.
LineColumns& goodsColumns(LineColumns& c)
{
    // These three attributes come first in every kind's line columns and are read-only because
    // they are copied from the picked batch. The same builder is returned so that callers can keep
    // chaining.
    return c.text(u"goodsname"_s, u"货品名称"_s)
        .readOnly()
        .text(u"spec"_s, u"规格"_s)
        .readOnly()
        .text(u"unit"_s, u"单位"_s)
        .readOnly();
}

StockDocumentTraits transferTraits()
{
    LineColumns c;
    // Every column except remark is read-only in the grid, because the transfer line dialog sets
    // the values. goodssum is declared as the product of flittingnumber and flittingcost.
    goodsColumns(c)
        .money(u"flittingcost"_s, u"成本"_s)
        .readOnly()
        .quantity(u"flittingnumber"_s, u"数量"_s, 2)
        .readOnly()
        .product(u"goodssum"_s, u"金额"_s, u"flittingnumber"_s, u"flittingcost"_s)
        .readOnly()
        .text(u"flittingoutstorage"_s, u"调出仓库"_s)
        .readOnly()
        .text(u"flittinginstorage"_s, u"调入仓库"_s)
        .readOnly()
        .text(u"brand"_s, u"品牌"_s)
        .readOnly()
        .text(u"producingarea"_s, u"产地"_s)
        .readOnly()
        .text(u"code"_s, u"编号"_s)
        .readOnly()
        .text(u"remark"_s, u"备注"_s);
    DocumentTables t;
    t.header = u"flittingprimary"_s;
    t.headerKey = u"flittingprimaryid"_s;
    t.headerPrefix = u"CKDB"_s;
    t.numberColumn = u"flittingorder"_s;
    t.numberPrefix = u"TBD"_s;
    t.lines = u"flittingsecondary"_s;
    t.lineKey = u"flittingsecondaryid"_s;
    t.linePrefix = u"TBDC"_s;
    t.lineOwner = u"flittingprimaryid"_s;
    // The same two lock columns, verify and defeasance, are listed for all three kinds.
    t.lockedWhen = {u"verify"_s, u"defeasance"_s};
    t.rightsKey = u"p_flitting_edit"_s;
    t.journalModule = u"仓库调拨"_s;
    t.notices = {QString(notice::kChangeFlitting), QString(notice::kChangeStock)};
    // The values follow the field order of StockDocumentTraits: tables, columns, posted mark,
    // change refusal, delete refusal, posted text and list notice.
    return {t,
            c,
            u"调"_s,
            u"此单已调拨，不能再修改"_s,
            u"对不起!此单已审核,不能删除"_s,
            u"调拨成功！"_s,
            QString(notice::kChangeFlitting)};
}

// Derives every table and column name from the family stem. For example, numberlossover gives
// numberlossoverprimary, numberlossoverprimaryid, numberlossoverorder, numberlossoversecondary and
// the rights key p_numberlossover_edit. The header and line prefixes are the same for both count
// kinds; only the number prefix differs.
DocumentTables countTables(const QString& family, const QString& numberPrefix, const QString& module,
                           QLatin1StringView familyNotice)
{
    DocumentTables t;
    t.header = family + u"primary"_s;
    t.headerKey = family + u"primaryid"_s;
    t.headerPrefix = u"CKDB"_s;
    t.numberColumn = family + u"order"_s;
    t.numberPrefix = numberPrefix;
    t.lines = family + u"secondary"_s;
    t.lineKey = family + u"secondaryid"_s;
    t.linePrefix = u"SSDC"_s;
    t.lineOwner = family + u"primaryid"_s;
    t.lockedWhen = {u"verify"_s, u"defeasance"_s};
    t.rightsKey = u"p_"_s + family + u"_edit"_s;
    t.journalModule = module;
    t.notices = {QString(familyNotice), QString(notice::kChangeStock)};
    return t;
}

StockDocumentTraits quantityCountTraits()
{
    LineColumns c;
    // The before, loss, gain and after quantities are all filled by the quantity dialog.
    goodsColumns(c)
        .quantity(u"beforenumber"_s, u"调整前"_s, 2)
        .readOnly()
        .quantity(u"lossnumber"_s, u"损"_s, 2)
        .readOnly()
        .quantity(u"overnumber"_s, u"溢"_s, 2)
        .readOnly()
        .quantity(u"afternumber"_s, u"调整后"_s, 2)
        .readOnly()
        .text(u"storage"_s, u"货位"_s)
        .readOnly()
        .text(u"brand"_s, u"品牌"_s)
        .readOnly()
        .text(u"code"_s, u"编号"_s)
        .readOnly()
        .text(u"remark"_s, u"备注"_s);
    return {countTables(u"numberlossover"_s, u"SSD"_s, u"数量损溢"_s, notice::kChangeNumberLossOver),
            c,
            u"审"_s,
            u"此单已审核过，不能再修改"_s,
            u"此单已审核过，不能再删除"_s,
            u"审核成功！"_s,
            QString(notice::kChangeNumberLossOver)};
}

StockDocumentTraits costCountTraits()
{
    LineColumns c;
    // lossovernumber holds the batch's stock quantity. The money columns hold the unit cost before
    // and after the change and the total loss or gain.
    goodsColumns(c)
        .quantity(u"lossovernumber"_s, u"库存"_s, 2)
        .readOnly()
        .money(u"beforemoney"_s, u"调整前"_s)
        .readOnly()
        .money(u"aftermoney"_s, u"调整后"_s)
        .readOnly()
        .money(u"lossmoney"_s, u"损金额↓"_s)
        .readOnly()
        .money(u"overmoney"_s, u"溢金额↑"_s)
        .readOnly()
        .text(u"storage"_s, u"货位"_s)
        .readOnly()
        .text(u"brand"_s, u"品牌"_s)
        .readOnly()
        .text(u"code"_s, u"编号"_s)
        .readOnly()
        .text(u"remark"_s, u"备注"_s);
    return {countTables(u"moneylossover"_s, u"JSD"_s, u"金额损溢"_s, notice::kChangeMoneyLossOver),
            c,
            u"审"_s,
            u"此单已审核过，不能再修改"_s,
            u"此单已审核过，不能再删除"_s,
            u"审核成功！"_s,
            QString(notice::kChangeMoneyLossOver)};
}

} // namespace

const StockDocumentTraits& stockDocumentTraits(StockDocumentKind kind)
{
    // Each static is initialised once, on the first call, and the initialisation is thread-safe
    // under C++11.
    static const StockDocumentTraits transfer = transferTraits();
    static const StockDocumentTraits quantity = quantityCountTraits();
    static const StockDocumentTraits cost = costCountTraits();
    switch (kind) {
    case StockDocumentKind::Transfer:
        return transfer;
    case StockDocumentKind::QuantityCount:
        return quantity;
    case StockDocumentKind::CostCount:
        return cost;
    }
    return transfer;
}

StockDocumentService::StockDocumentService(Database& db, SchemaCatalog& catalog, StockDocumentKind kind)
    : DocumentService(db, catalog, stockDocumentTraits(kind).tables, stockDocumentTraits(kind).columns)
    , kind_(kind)
{}

void StockDocumentService::post(UnitOfWork& work, const Document& stored)
{
    // StockPostings works inside the same unit of work as the save and receives the current
    // operator's name.
    StockPostings postings(work, catalog(), CurrentOperator::name());
    try {
        switch (kind_) {
        case StockDocumentKind::Transfer:
            postings.postTransfer(stored.id);
            break;
        case StockDocumentKind::QuantityCount:
            postings.postQuantityCount(stored.id);
            break;
        case StockDocumentKind::CostCount:
            postings.postCostCount(stored.id);
            break;
        }
    } catch (const StockPostingFailed& failed) {
        // The posting's headline and detail, joined on two lines, become the detail under the
        // fixed 库存处理失败！ message; other exceptions pass through unchanged.
        throw Refusal(u"库存处理失败！"_s, failed.headline + u'\n' + failed.detail);
    }
}

std::pair<QString, QString> StockDocumentService::journalEntry(const Document& stored, bool wasNew,
                                                               SaveKind kind) const
{
    // A posting is journalled as 审核 with 审核单号 plus the number for every kind, transfers included;
    // other saves keep the base entry.
    if (kind == SaveKind::Post) return {u"审核"_s, u"审核单号"_s + stored.number};
    return DocumentService::journalEntry(stored, wasNew, kind);
}

VoidTarget StockDocumentService::voidTarget(StockDocumentKind kind)
{
    const StockDocumentTraits& traits = stockDocumentTraits(kind);
    // The table, key and refusal are copied so that the check can capture them by value.
    const QString table = traits.tables.header;
    const QString key = traits.tables.headerKey;
    const QString refusal = traits.deleteRefusal;
    return {table, key, traits.tables.journalModule,
            [table, key, refusal](UnitOfWork& work, const QVariant& id) {
                // The list saw the document unposted; a posting may have committed since.
                QSqlQuery row = work.db().exec(u"SELECT verify FROM %1 WHERE %2 = ?"_s.arg(table, key) +
                                                   work.db().dialect().rowLockClause(),
                                               {id});
                // Any non-blank verify value refuses with the kind's delete refusal, while a
                // missing row or a blank mark lets the void go on.
                if (row.next() && !row.value(0).toString().trimmed().isEmpty()) throw Refusal(refusal);
            }};
}

} // namespace cl
