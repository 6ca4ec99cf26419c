/*
 * Specialises DocumentService for purchase receipts and returns. purchaseTables names the tables,
 * keys, number prefixes, rights and refusals the base works from, and lineColumns gives the line
 * layout. The overrides hook into the base save: check refuses a bad header, post settles the
 * payment and posts stock inside the posting unit of work, and addCounterparty adds a missing
 * supplier. The other members serve the editor: drop-down names, each goods' default storage,
 * lines copied from a past document, and the list's void guard.
 */
#include "main/core/purchases/purchase_service.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/settlement/document_settlement.h"
#include "main/core/staff/employee_service.h"
#include "main/core/stock/stock_postings.h"
#include "main/core/suppliers/supplier_service.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

DocumentTables purchaseTables()
{
    DocumentTables t;
    t.header = u"stockreceiveprimary"_s;
    t.headerKey = u"stockreceiveprimaryid"_s;
    t.headerPrefix = u"CGDZ"_s;
    t.numberColumn = u"stockorder"_s;
    t.numberPrefix = u"CGD"_s;
    t.lines = u"stockreceivesecondary"_s;
    t.lineKey = u"stockreceivesecondaryid"_s;
    t.linePrefix = u"CGDC"_s;
    t.lineOwner = u"stockreceiveprimaryid"_s;
    t.headerSums = {{u"deal"_s, u"goodssum"_s}};
    t.lockedWhen = {u"verify"_s, u"defeasance"_s};
    t.rightsKey = u"p_stockreceive_edit"_s;
    t.postRightsKey = u"p_stockreceive_verify"_s;
    t.postRefusal = kVerifyRefusal;
    t.lockedRefusal = u"此单已经审核，不能再次审核！"_s;
    t.journalModule = u"采购管理"_s;
    t.notices = {QString(notice::kChangeReceive)};
    return t;
}

bool filled(const QVariantMap& header, const QString& column)
{
    // A value of spaces only counts as empty, so a supplier of "  " fails the required check.
    return !header.value(column).toString().trimmed().isEmpty();
}

} // namespace

PurchaseService::PurchaseService(Database& db, SchemaCatalog& catalog)
    : DocumentService(db, catalog, purchaseTables(), lineColumns())
{}

LineColumns PurchaseService::lineColumns()
{
    LineColumns c;
    // Each readOnly() marks the column declared just before it, so only buyprice and number stay
    // editable; goodssum is declared as the product of number and buyprice, e.g. 3 × 12.50 gives
    // 37.50.
    c.text(u"goodsname"_s, u"货品名称"_s)
        .readOnly()
        .text(u"spec"_s, u"规格"_s)
        .readOnly()
        .text(u"unit"_s, u"单位"_s)
        .readOnly()
        .money(u"buyprice"_s, u"进价"_s)
        .quantity(u"number"_s, u"数量"_s)
        .product(u"goodssum"_s, u"金额"_s, u"number"_s, u"buyprice"_s)
        .readOnly()
        .text(u"storage"_s, u"货位"_s)
        .readOnly()
        .text(u"brand"_s, u"品牌"_s)
        .readOnly()
        .text(u"producingarea"_s, u"产地"_s)
        .readOnly()
        .text(u"code"_s, u"编号"_s)
        .readOnly();
    return c;
}

QString PurchaseService::headerRefusal(const QVariantMap& h)
{
    // Required fields are checked first, so an empty type gets the required-field message rather
    // than the illegal-type one.
    for (const QString& column : {u"stocktype"_s, u"provide"_s, u"buyer"_s, u"receivedate"_s})
        if (!filled(h, column)) return u"红色字体项目不能为空！"_s;
    const QString type = h.value(u"stocktype"_s).toString();
    // The comparison is exact, spacing included; the editor trims the type before it gets here.
    if (type != kPurchaseReceipt && type != kPurchaseReturn) return u"采购类型非法,请在类型菜单中选择!"_s;
    return {};
}

void PurchaseService::check(const Document& document, SaveKind)
{
    // The save kind is ignored, so a draft save is refused for an empty required field just as a
    // posting is.
    if (const QString refusal = headerRefusal(document.header); !refusal.isEmpty()) throw Refusal(refusal);
}

void PurchaseService::post(UnitOfWork& work, const Document& stored)
{
    // A purchase's payment is journalled as it is stored: positive for a receipt.
    static const SettlementKind kPurchase{u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s,
                                          WaterType::Purchase, u"采购单首次付款"_s, u"verifydate"_s};
    // The stock receipt posting runs as the callback given to settleDocument and shares its unit
    // of work; it records the operator's name at the moment of posting.
    settleDocument(work, kPurchase, stored,
                   [&] { StockPostings(work, catalog(), CurrentOperator::name()).postReceipt(stored.id); });
}

std::pair<QString, QString> PurchaseService::journalEntry(const Document& stored, bool wasNew,
                                                          SaveKind kind) const
{
    // A posting is journalled as a verification naming the document number; drafts keep the base
    // class's entry.
    if (kind == SaveKind::Post) return {u"审核"_s, u"审核单号"_s + stored.number};
    return DocumentService::journalEntry(stored, wasNew, kind);
}

QStringList PurchaseService::supplierNames()
{
    return SupplierService(db(), catalog()).liveNames();
}

QStringList PurchaseService::buyerNames()
{
    return EmployeeService(db(), catalog()).liveNames(false);
}

QString PurchaseService::defaultStorage(const QString& goodsId)
{
    return db().scalar(u"SELECT storage FROM goods WHERE goodsid = ?"_s, {goodsId}).toString();
}

void PurchaseService::setDefaultStorage(const QString& goodsId, const QString& storage)
{
    // The commit is reached only after both the rights check and the update return.
    UnitOfWork work(db());
    RightsCheck(db(), catalog()).require(u"p_stockreceive_edit");
    db().execute(u"UPDATE goods SET storage = ? WHERE goodsid = ?"_s, {storage, goodsId});
    work.commit();
}

bool PurchaseService::supplierExists(const QString& name)
{
    return SupplierService(db(), catalog()).hasLiveSupplier(name);
}

bool PurchaseService::addCounterparty(UnitOfWork&, const Document& document)
{
    SupplierService suppliers(db(), catalog());
    Supplier supplier;
    supplier.name = document.headerText(u"provide"_s).trimmed();
    // A live supplier of the same trimmed name means nothing is added and false is returned, so
    // repeated saves do not create duplicates.
    if (suppliers.hasLiveSupplier(supplier.name)) return false;
    suppliers.add(supplier);
    return true;
}

QList<DocumentLine> PurchaseService::copiedLines(const QString& documentId, const QString& type)
{
    QList<DocumentLine> lines = load(documentId).lines;
    const LineColumns columns = lineColumns();
    for (DocumentLine& line : lines) {
        // Clearing the id and dropping the verify value make each copy a new, unverified line.
        line.id.clear();
        line.values.remove(u"verify"_s);
        const Money quantity = line.number(u"number"_s);
        // A return takes goods out; a receipt brings them in, whatever the source was.
        const bool negative = type == kPurchaseReturn;
        // The sign flips only when it disagrees with the target type: 5 copied into a return
        // becomes -5, -5 copied into a receipt becomes 5, and 5 copied into a receipt stays 5.
        if ((quantity < Money()) != negative) line.setNumber(u"number"_s, -quantity);
        // Applied after the flip, so the line's derived columns are worked out from the quantity
        // as it now stands.
        columns.apply(line);
    }
    return lines;
}

VoidTarget PurchaseService::voidTarget()
{
    return {u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s, u"采购管理"_s,
            [](UnitOfWork& work, const QVariant& id) {
                // The list saw a draft; a verification may have committed since.
                QSqlQuery row = work.db().exec(
                    u"SELECT verify FROM stockreceiveprimary WHERE stockreceiveprimaryid = ?"_s +
                        work.db().dialect().rowLockClause(),
                    {id});
                // A missing row passes; any non-blank verify value refuses the void.
                if (row.next() && !row.value(0).toString().trimmed().isEmpty())
                    throw Refusal(u"此单已经审核，无法删除！只能进行退货!"_s);
            }};
}

} // namespace cl
