#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"
#include "tools/demoshop/demo_names.h"
#include "tools/demoshop/demo_size.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>

namespace cl::demo {

class DemoCards;

// The member cards of a generated shop: the emulated card deck their chips are written to (empty:
// a deck of the run's own, thrown away with it) and the cipher key of cl.ini for their passwords.
struct DemoCardSetup {
    QString deckPath;
    QString cipherKey;
};

// What a generated shop holds once made.
struct DemoTotals {
    int goods = 0, clients = 0, vehicles = 0, suppliers = 0, openingEntries = 0;
    QHash<QString, int> documents; // by kind
    int skipped = 0;               // documents a service refused (a batch with nothing left)

    int documentCount() const;
};

// Refused to start: the database already holds a shop.
class DemoRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills a new database with a shop through the same services the windows use: goods types,
// storage locations, goods, suppliers, clients with their vehicles and opening stock, then day
// by day from `start` the documents of `size.months` months, each saved and posted in its own
// unit of work with the program clock set to that day. One seed gives the same shop (names,
// plates, quantities, document numbers); row ids are drawn by the services as always.
class DemoShop {
public:
    // Called after every document and once per catalogue step: documents done, documents planned.
    using Progress = std::function<void(int done, int planned)>;

    // `cards`: where the member cards' chips go and the workstation's cipher key of their passwords.
    DemoShop(Database& db, SchemaCatalog& catalog, quint32 seed, ShopSize size, QDate start,
             DemoCardSetup cards);
    ~DemoShop();

    // Throws DemoRefused when the database already has goods, DbError or a service's refusal
    // when a catalogue step fails; the program clock is back to the computer's on return.
    DemoTotals run(const Progress& progress = {});

private:
    int usualDocuments(const QDate& day) const;
    void makeCatalogue();
    void makePeople();
    void makeOpeningStock();
    void makeDay(const QDate& day, int documents, int& done, int planned, const Progress& progress);

    Database& db_;
    SchemaCatalog& catalog_;
    QRandomGenerator random_;
    DemoNames names_;
    ShopSize size_;
    QDate start_;
    QStringList goodsIds_;
    QList<Money> goodsCosts_; // each goods' reference cost, in the order of goodsIds_
    QStringList clientNames_;
    QStringList supplierNames_;
    DemoTotals totals_;
    std::unique_ptr<DemoCards> cards_;
};

} // namespace cl::demo
