/*
 * Builds a whole demo shop in an empty database, all of it drawn from one generator seeded by the
 * caller, so a seed always gives the same shop. run refuses a database that already has goods. It
 * sets the program clock to the day before the start, then enters storages, goods types and goods,
 * then suppliers and clients with their vehicles, then card grades and the first cards, then
 * opening stock. After that, each day up to the end gets a weighted random mix of documents, dated
 * through the day by the clock. totals_ counts what was made and what was skipped.
 */
#include "tools/demoshop/demo_shop.h"

#include "common/program_clock.h"
#include "main/core/customers/client_service.h"
#include "main/core/customers/vehicle_service.h"
#include "main/core/goods/goods_pricing.h"
#include "main/core/goods/goods_service.h"
#include "main/core/services/document_service.h"
#include "main/core/services/lookup_table.h"
#include "main/core/services/type_tree_editing.h"
#include "main/core/stock/opening_stock.h"
#include "main/core/suppliers/supplier_service.h"
#include "tools/demoshop/demo_cards.h"
#include "tools/demoshop/demo_documents.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace cl::demo {

namespace {

// Sets the program clock to a moment of `day`: every service dates and numbers its rows by it.
void setClock(const QDate& day, int secondsIntoDay)
{
    // The offset is the distance from now to 08:00 plus the given seconds; 3600 seconds gives
    // 09:00 on that day.
    const QDateTime wanted(day, QTime(8, 0).addSecs(secondsIntoDay));
    ProgramClock::setOffsetMs(QDateTime::currentDateTime().msecsTo(wanted));
}

// Puts the program clock back whatever way the run ends.
struct ClockRestorer {
    // The offset is captured when the restorer is made, and the destructor puts it back when run
    // returns or throws.
    qint64 offset = ProgramClock::offsetMs();
    ~ClockRestorer() { ProgramClock::setOffsetMs(offset); }
};

[[noreturn]] void refuse(const QString& what, const QString& headline)
{
    // The message reads "what: headline", e.g. "goods <name>: <headline>".
    throw DemoRefused((what + u": "_s + headline).toStdString());
}

} // namespace

int DemoTotals::documentCount() const
{
    int n = 0;
    for (const int count : documents)
        n += count;
    return n;
}

DemoShop::DemoShop(Database& db, SchemaCatalog& catalog, quint32 seed, ShopSize size, QDate start,
                   DemoCardSetup cards)
    : db_(db)
    , catalog_(catalog)
    , random_(seed)
    , names_(random_)
    , size_(std::move(size))
    , start_(start)
    , cards_(std::make_unique<DemoCards>(db, catalog, names_, std::move(cards)))
{}

DemoShop::~DemoShop() = default;

DemoTotals DemoShop::run(const Progress& progress)
{
    // With no rows, the scalar is an invalid QVariant, so any goods row at all counts as a
    // refusal.
    if (db_.scalar(u"SELECT 1 FROM goods"_s).isValid())
        throw DemoRefused("the database already has goods: the shop is made in a new database");
    ClockRestorer restorer;
    // The catalogue and the opening stock are entered the day before the first business day.
    setClock(start_.addDays(-1), 0);
    // The end day is excluded: a start on 1 March with 2 months runs through 30 April.
    const QDate end = start_.addMonths(size_.months);
    int planned = 0;
    // planned is only the total shown to progress; the actual daily counts vary around it.
    for (QDate day = start_; day < end; day = day.addDays(1))
        planned += usualDocuments(day);
    makeCatalogue();
    if (progress) progress(0, planned);
    makePeople();
    // The count goes under the same name that demoDocumentKinds gives card issues.
    totals_.documents[u"card issue"_s] += cards_->makeGradesAndFirstCards();
    if (progress) progress(0, planned);
    makeOpeningStock();
    int done = 0;
    for (QDate day = start_; day < end; day = day.addDays(1)) {
        // The day's work varies a little around the usual.
        const int documents = qMax(1, usualDocuments(day) * names_.between(85, 115) / 100);
        makeDay(day, documents, done, planned, progress);
    }
    return totals_;
}

int DemoShop::usualDocuments(const QDate& day) const
{
    // Sundays see a third of a weekday's work.
    return day.dayOfWeek() == 7 ? size_.documentsPerDay / 3 : size_.documentsPerDay * 7 / 6;
}

void DemoShop::makeCatalogue()
{
    LookupChanges places;
    // Each storage gets a key built from its position ("BASE0", "BASE1", ...), and the loop below
    // sets each entry's id from newId before saving.
    for (const QString& storage : storages())
        places.added.append({u"BASE"_s + QString::number(places.added.size()), storage});
    LookupTableService storageList(db_, catalog_, LookupTable::ofKind(LookupKind::Storage));
    for (LookupEntry& entry : places.added)
        entry.id = storageList.newId();
    storageList.save(places);

    TypeTreeEditing types(db_, catalog_, TypeTree::Goods);
    QList<QString> typeCodes;
    for (const PartFamily& family : partFamilies())
        typeCodes << types.add(-1, family.type).code;

    GoodsService goods(db_, catalog_);
    for (int i = 0; i < size_.goods; ++i) {
        const int f = names_.between(0, int(partFamilies().size()) - 1);
        const PartFamily& family = partFamilies().at(f);
        Goods g;
        g.typeCode = typeCodes.at(f);
        g.name = names_.pick(family.parts);
        g.brand = names_.pick(partBrands());
        g.spec = names_.carBrand() + names_.carModel();
        g.unit = family.unit;
        // The first goods item, at i = 0, gets code "P000001".
        g.code = u"P%1"_s.arg(i + 1, 6, 10, QChar(u'0'));
        g.profitMargin = Money::fromInt(names_.between(15, 45));
        g.stockLower = Money::fromInt(names_.between(0, 5));
        // Priced as a shop prices its parts: a cost in the family's range, and the reference sale
        // price the margin gives on it (new batches of a receipt sell at it).
        g.referenceCost = Money::fromInt(names_.between(family.lowestCost, family.highestCost));
        // When derivedSalePrice gives no value, the goods item sells at its cost.
        g.salePrice = derivedSalePrice(g.referenceCost, g.profitMargin, 2).value_or(g.referenceCost);
        try {
            goods.add(g);
        } catch (const Refusal& refusal) {
            refuse(u"goods "_s + g.name, refusal.headline());
        }
        // goodsIds_ and goodsCosts_ are parallel lists, read by index in makeOpeningStock.
        goodsIds_ << g.id;
        goodsCosts_ << g.referenceCost;
        ++totals_.goods;
    }
}

void DemoShop::makePeople()
{
    SupplierService suppliers(db_, catalog_);
    QSet<QString> taken;
    for (int i = 0; i < size_.suppliers; ++i) {
        Supplier s;
        // Names are redrawn while they repeat, until 5000 distinct names are taken. A name that
        // still repeats after that gets the supplier's index appended.
        do
            s.name = names_.supplierName();
        while (taken.contains(s.name) && taken.size() < 5000);
        if (taken.contains(s.name)) s.name += QString::number(i);
        taken.insert(s.name);
        s.tel = names_.phone();
        // Every city in the word list has two characters, so left(2) is the name's city.
        s.address = s.name.left(2) + u"市汽配城%1号"_s.arg(names_.between(1, 400));
        suppliers.add(s);
        supplierNames_ << s.name;
        ++totals_.suppliers;
    }

    ClientService clients(db_, catalog_);
    VehicleService vehicles(db_, catalog_);
    QSet<QString> people, plates;
    for (int i = 0; i < size_.clients; ++i) {
        Client c;
        c.name = names_.personName();
        // Namesakes are told apart the way a shop would: by a number after the name.
        if (people.contains(c.name)) c.name += QString::number(i);
        people.insert(c.name);
        c.sex = names_.between(0, 3) == 0 ? u"女"_s : u"男"_s;
        c.cellphone = names_.phone();
        try {
            clients.add(c);
        } catch (const Refusal& refusal) {
            refuse(u"client "_s + c.name, refusal.headline());
        }
        clientNames_ << c.name;
        ++totals_.clients;
        // Most clients bring one car, some two.
        const int cars = names_.between(0, 9) < 8 ? 1 : 2;
        for (int k = 0; k < cars; ++k) {
            Vehicle v;
            // Plates are redrawn until they are new, with no cap on the number of tries.
            do
                v.carcode = names_.plate();
            while (plates.contains(v.carcode));
            plates.insert(v.carcode);
            v.carbrand = names_.carBrand();
            v.cartype = names_.carModel();
            v.carcolor = names_.carColor();
            try {
                // Any result other than Saved stops the whole run with DemoRefused.
                if (vehicles.add(v, c) != VehicleSave::Saved) refuse(u"vehicle "_s + v.carcode, u"voided"_s);
            } catch (const Refusal& refusal) {
                refuse(u"vehicle "_s + v.carcode, refusal.headline());
            }
            ++totals_.vehicles;
        }
    }
}

void DemoShop::makeOpeningStock()
{
    OpeningStockService opening(db_, catalog_);
    for (qsizetype i = 0; i < goodsIds_.size(); ++i) {
        const QString& goodsId = goodsIds_.at(i);
        const Money cost = goodsCosts_.at(i);
        // Every goods stands in the main store; a third also on the shop shelf.
        QStringList places{storages().first()};
        if (names_.between(0, 2) == 0) places << storages().last();
        for (const QString& storage : places) {
            OpeningStockEntry entry;
            entry.goodsId = goodsId;
            entry.storage = storage;
            entry.cost = cost;
            entry.quantity = Money::fromInt(names_.between(5, 60));
            opening.add(entry);
            ++totals_.openingEntries;
        }
    }
}

void DemoShop::makeDay(const QDate& day, int documents, int& done, int planned, const Progress& progress)
{
    DemoDay context{db_, catalog_, names_, goodsIds_, clientNames_, supplierNames_, *cards_};
    const QList<DemoDocumentKind>& kinds = demoDocumentKinds();
    int weights = 0;
    for (const DemoDocumentKind& kind : kinds)
        weights += kind.weight;
    // The documents of a day are spread over ten business hours.
    const int step = qMax(1, 36000 / documents);
    for (int i = 0; i < documents; ++i) {
        setClock(day, i * step);
        // This is a weighted draw. The weights in demoDocumentKinds sum to 108, and a draw of 20
        // passes purchase (leaving 6) and purchase return (leaving 4), then lands in sale.
        int draw = names_.between(0, weights - 1);
        const DemoDocumentKind* kind = &kinds.first();
        for (const DemoDocumentKind& k : kinds) {
            if (draw < k.weight) {
                kind = &k;
                break;
            }
            draw -= k.weight;
        }
        bool made = false;
        try {
            // Only a Refusal is caught; any other exception leaves run, and the restorer still
            // resets the clock.
            made = kind->make(context);
        } catch (const Refusal&) {
            // A service said no (a batch emptied meanwhile): the shop lives on, the count says so.
        }
        if (made)
            ++totals_.documents[kind->name];
        else
            ++totals_.skipped;
        ++done;
        if (progress) progress(done, planned);
    }
}

} // namespace cl::demo
