#pragma once

#include "main/core/services/document_service.h"
#include "main/core/services/record_voiding.h"

namespace cl {

// The stock documents that live only to move or revalue batches: transfers between locations,
// quantity corrections and cost corrections after a stock count.
enum class StockDocumentKind { Transfer, QuantityCount, CostCount };

// What differs between the kinds: tables, numbering, rights, texts.
struct StockDocumentTraits {
    DocumentTables tables;
    LineColumns columns;
    QString postedColumnTitle; // the list's column that shows the posted mark ("调", "审")
    QString changeRefusal;     // modifying a posted document
    QString deleteRefusal;     // voiding a posted document
    QString postedText;        // shown after a successful posting
    QString listNotice;        // the kind's own LAN notice
};
const StockDocumentTraits& stockDocumentTraits(StockDocumentKind kind);

// Saves stock documents; posting one runs its stock posting in the same unit of work, so the
// document is stored and its stock moved together or not at all. A failed posting is refused
// with "库存处理失败！" and its reason.
class StockDocumentService : public DocumentService {
public:
    StockDocumentService(Database& db, SchemaCatalog& catalog, StockDocumentKind kind);

    StockDocumentKind kind() const { return kind_; }
    // Voiding from the list: refused under the document's lock once it is posted.
    static VoidTarget voidTarget(StockDocumentKind kind);

protected:
    void post(UnitOfWork& work, const Document& stored) override;
    std::pair<QString, QString> journalEntry(const Document& stored, bool wasNew,
                                             SaveKind kind) const override;

private:
    StockDocumentKind kind_;
};

} // namespace cl
