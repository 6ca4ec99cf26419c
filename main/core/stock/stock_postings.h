#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"
#include "common/unit_of_work.h"

#include <stdexcept>

namespace cl {

// A posting that stopped: the system message's headline and detail. The caller rolls its unit of
// work back, so no line of the document is posted.
class StockPostingFailed : public std::runtime_error {
public:
    StockPostingFailed(const QString& headline, const QString& detail = {});
    QString headline;
    QString detail;
};

// The shop's settings the postings obey.
struct StockSettings {
    bool derivePrices = false;    // a batch's sale price follows its cost and the goods margin
    bool zeroStockAllowed = true; // goods may be issued beyond what a batch holds
    static StockSettings read(Database& db);
};

// Where the lines of a requisition live: the line table and its column naming the work order.
struct RequisitionLines {
    QString table = QStringLiteral("requisition");
    QString ownerColumn = QStringLiteral("entrustid");
};

// The stock postings of every document that moves goods. Each runs inside its caller's unit of
// work and leaves committing to it; each re-reads, under a lock held until that unit ends, the
// document and every batch it changes, so a document is posted once however many workstations
// (or clicks) try, and quantities move relative to what the batch holds at that moment.
// Refusals and failures throw StockPostingFailed; the database's own errors leave as DbError.
class StockPostings {
public:
    StockPostings(UnitOfWork& work, SchemaCatalog& catalog, QString operatorName);

    // Purchase receipts and returns (negative quantities): moving average cost per batch.
    void postReceipt(const QString& receiptId);
    // Retail sales and returns (negative quantities); external goods lines are skipped.
    void postSale(const QString& saleId);
    // A work order's lines not yet taken from stock; returns are negative lines.
    void postRequisition(const QString& workOrderId, const RequisitionLines& lines = {});
    // A voided work order: its posted lines go back to stock and are marked "del".
    void reverseRequisition(const QString& workOrderId, const RequisitionLines& lines = {});
    void postTransfer(const QString& transferId);
    void postQuantityCount(const QString& countId);
    void postCostCount(const QString& countId);

private:
    struct Header;
    void lockHeader(const Header& header, const QString& id);
    void markHeader(const Header& header, const QString& id);
    std::optional<Money> derivedPrice(const QString& goodsId, Money cost);
    void issue(const QString& stockId, Money quantity, const QString& goodsName, const QString& storage,
               const QString& namePrefix);
    // When the shop forbids issuing beyond stock: whether `outgoing` units may leave a batch
    // holding `batchHeld` (none: the movement makes a batch of its own) of a goods at a
    // location, judged by the batch and by the goods' total there as they are now.
    bool holds(const QString& goodsId, const QString& storage, std::optional<Money> batchHeld,
               Money outgoing);
    // The refusal of a return or a loss that `holds` turned down: it names what is there.
    StockPostingFailed shortage(const QString& headline, const QString& goodsName, const QString& goodsId,
                                const QString& storage, std::optional<Money> batchHeld);
    template <typename Body> void guarded(const QString& failureHeadline, Body body);
    // A stock count of `document` ("numberlossover", "moneylossover"): each open line's batch
    // changes by changeOf(line).
    template <typename ChangeOf>
    void postCount(const QString& document, const QString& countId, ChangeOf changeOf);

    UnitOfWork& work_;
    SchemaCatalog& catalog_;
    QString operator_;
    StockSettings settings_;
};

// The message detail that names a batch: "货品名称为:" + name + " 货位为:" + location.
QString batchDetail(const QString& goodsName, const QString& storage, const QString& namePrefix = {});

inline const QString kMissingBatchText =
    QStringLiteral("库存中没有此记录，部分数据审核不通过，请查看详细信息！");

} // namespace cl
