#pragma once

#include "main/core/services/document_payment.h"
#include "main/core/services/document_service.h"
#include "main/core/services/record_voiding.h"

namespace cl {

inline const QString kGoodsSale = QStringLiteral("货品销售");
inline const QString kSaleReturn = QStringLiteral("销售退货");
inline const QString kExternalStorage = QStringLiteral("外部");
inline const QString kShortStockText = QStringLiteral("对不起,库存中货品数量不足,且不允许零库存出货!");
inline const QString kNoPriceChangeRightText = QStringLiteral("对不起,您没权限修改售价!请与系统管理员联系!");

// What the customer hands over at settlement: the cash tendered and the change it leaves.
struct Tender {
    Money gathering; // 收款
    Money change;    // 找零
};
// The change of `tendered` for `received`; nothing tendered (or 0) gives no change.
Tender tenderFor(Money received, Money tendered);

// Retail sales and returns (returns carry negative quantities). A temporary save changes no
// stock; posting a sale settles it in one unit of work: the sale is re-read under its lock (a
// second settlement is refused), every line drawn from a batch is issued through the sale
// posting, which re-checks each batch's quantity under the batch's lock when the shop forbids
// selling beyond stock, the payment is fixed and the first payment journalled.
class SaleService : public DocumentService {
public:
    SaleService(Database& db, SchemaCatalog& catalog);

    static LineColumns lineColumns();

    // Why a header cannot be saved (a required field empty, an unknown type); empty when it can.
    static QString headerRefusal(const QVariantMap& header);
    // The names the editor's drop-downs offer: live customers, and employees at work.
    QStringList clientNames();
    QStringList clerkNames();

    // Whether the shop lets `quantity` be sold from a batch holding `onHand`.
    bool stockAllows(Money onHand, Money quantity);

    // Whether a live customer of the trimmed name exists.
    bool clientExists(const QString& name);

    // Voiding from the list: refused under the sale's lock once it is settled.
    static VoidTarget voidTarget();

protected:
    void check(const Document& document, SaveKind kind) override;
    void post(UnitOfWork& work, const Document& stored) override;
    // The customer, through the customer service: its right, its name check and its journal row.
    bool addCounterparty(UnitOfWork& work, const Document& document) override;
    std::pair<QString, QString> journalEntry(const Document& stored, bool wasNew,
                                             SaveKind kind) const override;

private:
    // External goods only where the shop allows them; a batch's price changed only with the right.
    void checkLines(const QList<DocumentLine>& lines);
};

} // namespace cl
