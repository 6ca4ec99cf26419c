#pragma once

#include "main/core/services/document_payment.h"
#include "main/core/services/document_service.h"
#include "main/core/services/record_voiding.h"

namespace cl {

inline const QString kPurchaseReceipt = QStringLiteral("采购收货");
inline const QString kPurchaseReturn = QStringLiteral("采购退货");
inline const QString kVerifyRefusal = QStringLiteral("对不起,您没权限审核!请与系统管理员联系!");

// Purchase receipts and returns (returns carry negative quantities and amounts). A draft is
// saved any number of times; posting it ("审核结算") verifies it in one unit of work: the
// document is re-read under its lock (a second verification is refused), every line goes to
// stock through the receipt posting, the payment is fixed and the first payment journalled.
class PurchaseService : public DocumentService {
public:
    PurchaseService(Database& db, SchemaCatalog& catalog);

    static LineColumns lineColumns();
    // Why a header cannot be saved (a required field empty, an unknown type); empty when it can.
    static QString headerRefusal(const QVariantMap& header);

    // The names the editor's drop-downs offer: live suppliers and live employees.
    QStringList supplierNames();
    QStringList buyerNames();
    // The goods' default storage location, and storing a new one (with the purchase edit right).
    QString defaultStorage(const QString& goodsId);
    void setDefaultStorage(const QString& goodsId, const QString& storage);

    // Whether a live supplier of the trimmed name exists.
    bool supplierExists(const QString& name);

    // The lines of a past document as new lines of a document of `type`: new ids, same goods,
    // price, location, and a return's quantities and amounts negative.
    QList<DocumentLine> copiedLines(const QString& documentId, const QString& type);

    // Voiding from the list: refused under the document's lock once it is verified.
    static VoidTarget voidTarget();

protected:
    void check(const Document& document, SaveKind kind) override;
    void post(UnitOfWork& work, const Document& stored) override;
    // The supplier, through the supplier service: its right, its unique-name check and its journal.
    bool addCounterparty(UnitOfWork& work, const Document& document) override;
    std::pair<QString, QString> journalEntry(const Document& stored, bool wasNew,
                                             SaveKind kind) const override;
};

} // namespace cl
