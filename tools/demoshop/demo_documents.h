#pragma once

#include "common/schema_catalog.h"
#include "tools/demoshop/demo_names.h"

#include <QStringList>

namespace cl::demo {

class DemoCards;

// Everything one kind of document needs to make itself: the connection, the generator and
// the shop's goods, clients and suppliers.
struct DemoDay {
    Database& db;
    SchemaCatalog& catalog;
    DemoNames& names;
    const QStringList& goodsIds;
    const QStringList& clients;
    const QStringList& suppliers;
    DemoCards& cards;
};

// One place per kind of document. Each makes one document through its service, saved and
// posted in its own unit of work, and returns false when there was nothing it could do (no
// batch with stock left). Throws what the service throws.
bool makePurchase(DemoDay& day);
bool makePurchaseReturn(DemoDay& day);
bool makeSale(DemoDay& day);
bool makeSaleReturn(DemoDay& day);
bool makeTransfer(DemoDay& day);
bool makeQuantityCount(DemoDay& day);
bool makeCostCount(DemoDay& day);
bool makeAccountBookEntry(DemoDay& day);
bool makeCardIssue(DemoDay& day);
bool makeCardTopUp(DemoDay& day);
bool makeCardChange(DemoDay& day);
bool makeCardClosing(DemoDay& day);

// The kinds in the daily mix: name, weight (share of the day's documents) and maker.
struct DemoDocumentKind {
    QString name;
    int weight;
    bool (*make)(DemoDay&);
};
const QList<DemoDocumentKind>& demoDocumentKinds();

} // namespace cl::demo
