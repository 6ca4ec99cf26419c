/*
 * Adapts the generic document service to retail sales. It gives the sale's header and line tables,
 * line columns, save checks, posting, journal text, client creation and void guard. check runs the
 * header checks and then the line checks. post settles the document and posts stock within the
 * same unit of work. voidTarget re-reads a sale under a row lock and refuses to void one settled
 * since the list was read.
 */
#include "main/core/sales/sale_service.h"

#include "common/lan_notice.h"
#include "main/core/customers/client_service.h"
#include "main/core/goods/external_goods.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/settlement/document_settlement.h"
#include "main/core/staff/employee_service.h"
#include "main/core/stock/stock_postings.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

DocumentTables saleTables()
{
    DocumentTables t;
    t.header = u"saleprimary"_s;
    t.headerKey = u"saleprimaryid"_s;
    t.headerPrefix = u"XSDZ"_s;
    t.numberColumn = u"saleorder"_s;
    t.numberPrefix = u"XSD"_s;
    t.lines = u"salesecondary"_s;
    t.lineKey = u"salesecondaryid"_s;
    t.linePrefix = u"XSDC"_s;
    t.lineOwner = u"saleprimaryid"_s;
    t.headerSums = {{u"deal"_s, u"goodssum"_s}};
    // A header with either of these columns filled counts as locked and is refused with
    // lockedRefusal.
    t.lockedWhen = {u"verify"_s, u"defeasance"_s};
    t.rightsKey = u"p_sale_edit"_s;
    t.lockedRefusal = u"此单已结算，不能再修改"_s;
    t.journalModule = u"货品销售"_s;
    t.notices = {QString(notice::kChangeSale)};
    t.postOnly = {u"gathering"_s, u"change"_s};
    return t;
}

} // namespace

Tender tenderFor(Money received, Money tendered)
{
    // A zero amount tendered gives no change. Otherwise the change is tendered minus received,
    // rounded to cents: received 87.50 and tendered 100 give 12.50.
    if (tendered.isZero()) return {tendered, Money()};
    return {tendered, (tendered - received).roundedToCents()};
}

SaleService::SaleService(Database& db, SchemaCatalog& catalog)
    : DocumentService(db, catalog, saleTables(), lineColumns())
{}

// Every line column is read-only. goodssum is derived as salenumber times saleprice.
LineColumns SaleService::lineColumns()
{
    LineColumns c;
    c.text(u"goodsname"_s, u"货品名称"_s)
        .readOnly()
        .text(u"spec"_s, u"规格"_s)
        .readOnly()
        .text(u"unit"_s, u"单位"_s)
        .readOnly()
        .money(u"saleprice"_s, u"售价"_s)
        .readOnly()
        .quantity(u"salenumber"_s, u"数量"_s)
        .readOnly()
        .product(u"goodssum"_s, u"金额"_s, u"salenumber"_s, u"saleprice"_s)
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

bool SaleService::stockAllows(Money onHand, Money quantity)
{
    // Passes when zero stock is allowed or the quantity is not positive. Otherwise on hand must
    // cover it, so 3 on hand and 5 asked fails.
    if (StockSettings::read(db()).zeroStockAllowed || quantity <= Money()) return true;
    return onHand >= quantity;
}

QString SaleService::headerRefusal(const QVariantMap& h)
{
    // A blank value in any of these four columns, after trimming, gives one shared refusal.
    for (const QString& column : {u"saletype"_s, u"workername"_s, u"clientname"_s, u"saledate"_s})
        if (h.value(column).toString().trimmed().isEmpty()) return u"红色字体项目不能为空！"_s;
    const QString type = h.value(u"saletype"_s).toString();
    // Only the two type constants are accepted. Any other text is refused even when non-blank.
    if (type != kGoodsSale && type != kSaleReturn) return u"销售类型非法,请在类型下拉菜单中选择!"_s;
    return {};
}

void SaleService::check(const Document& document, SaveKind)
{
    // The save kind is ignored, so every kind of save runs the same checks.
    if (const QString refusal = headerRefusal(document.header); !refusal.isEmpty()) throw Refusal(refusal);
    checkLines(document.lines);
}

void SaleService::checkLines(const QList<DocumentLine>& lines)
{
    // The editor hides what the shop's settings and the operator's rights forbid; the service
    // refuses it too, so no other path gets round them.
    std::optional<bool> pricesMayChange;
    for (const DocumentLine& line : lines) {
        const QString goods = line.values.value(u"goodsname"_s).toString();
        // Lines from external storage only need external goods to be allowed, and skip the price
        // check.
        if (line.values.value(u"storage"_s).toString() == kExternalStorage) {
            ExternalGoodsService(db(), catalog()).requireAllowed();
            continue;
        }
        // The listed price is the stock batch's saleprice, rounded to cents before it is compared.
        const QVariant batchPrice = db().scalar(u"SELECT saleprice FROM stock WHERE stockid = ?"_s,
                                                {line.values.value(u"stockid"_s).toString()});
        if (!batchPrice.isValid()) continue; // the posting names the missing batch
        const Money listed = Money::fromSqlValue(batchPrice).roundedToCents();
        const Money charged = line.number(u"saleprice"_s);
        if (charged == listed) continue;
        // The price right is looked up once, at the first mismatched line, and is reused for the
        // rest.
        if (!pricesMayChange)
            pricesMayChange = RightsCheck(db(), catalog()).isGranted(u"p_modsaleprice_edit");
        if (!*pricesMayChange)
            throw Refusal(kNoPriceChangeRightText, u"货品名称为:%1 售价:%2 单据售价:%3"_s.arg(
                                                       goods, listed.toString(2), charged.toString(2)));
    }
}

QStringList SaleService::clientNames()
{
    return ClientService(db(), catalog()).liveNames();
}

QStringList SaleService::clerkNames()
{
    return EmployeeService(db(), catalog()).liveNames(true);
}

void SaleService::post(UnitOfWork& work, const Document& stored)
{
    // The settlement kind is built once, on the first post.
    static const SettlementKind kSale{
        u"saleprimary"_s, u"saleprimaryid"_s, WaterType::Sale, u"销售单首次付款"_s, {}};
    // Stock is posted through the callback, inside the same unit of work as the settlement.
    settleDocument(work, kSale, stored,
                   [&] { StockPostings(work, catalog(), CurrentOperator::name()).postSale(stored.id); });
}

std::pair<QString, QString> SaleService::journalEntry(const Document& stored, bool wasNew,
                                                      SaveKind kind) const
{
    // A post is logged as 结算 with the document number; every other kind of save uses the default
    // entry.
    if (kind == SaveKind::Post) return {u"结算"_s, u"结算单号"_s + stored.number};
    return DocumentService::journalEntry(stored, wasNew, kind);
}

bool SaleService::clientExists(const QString& name)
{
    return ClientService(db(), catalog()).hasLiveClient(name);
}

bool SaleService::addCounterparty(UnitOfWork&, const Document& document)
{
    ClientService clients(db(), catalog());
    Client client;
    // The name is trimmed. An existing live client returns false and nothing is added.
    client.name = document.headerText(u"clientname"_s).trimmed();
    if (clients.hasLiveClient(client.name)) return false;
    clients.add(client);
    return true;
}

VoidTarget SaleService::voidTarget()
{
    return {u"saleprimary"_s, u"saleprimaryid"_s, u"货品销售"_s, [](UnitOfWork& work, const QVariant& id) {
                // The list saw an unsettled sale; a settlement may have committed since.
                QSqlQuery row = work.db().exec(u"SELECT verify FROM saleprimary WHERE saleprimaryid = ?"_s +
                                                   work.db().dialect().rowLockClause(),
                                               {id});
                // A non-blank verify means the sale is settled and is refused. A missing row
                // raises no refusal here.
                if (row.next() && !row.value(0).toString().trimmed().isEmpty())
                    throw Refusal(u"此单已结，无法删除！只能进行退货!"_s);
            }};
}

} // namespace cl
