#pragma once

#include "main/core/cash/cash_journal.h"
#include "main/core/services/document_service.h"

#include <functional>

namespace cl {

// What differs between the kinds of money documents when they settle.
struct SettlementKind {
    QString header;    // header table
    QString headerKey; // its id column
    // The kind of the first payment's journal row and its remark ("销售单首次付款").
    WaterType waterType = WaterType::Other;
    QString firstPaymentRemark;
    // A header column that takes the moment of settlement ("verifydate"); empty: none.
    QString settledAt;
};

// Settles a stored document inside the caller's unit of work, the same way for every kind:
// `moveStock` runs the document's stock posting (a refusal leaves as "库存处理失败！" with the
// posting's reason); the payment split is recomputed from the stored amount due, whatever the
// editor showed; the header takes the amount paid, what is owed or waived and the cleared mark;
// the amount paid is journalled, in cash, as the first payment. Throws Refusal or DbError;
// the caller's unit then rolls back and nothing of the settlement stays.
void settleDocument(UnitOfWork& work, const SettlementKind& kind, const Document& stored,
                    const std::function<void()>& moveStock);

} // namespace cl
