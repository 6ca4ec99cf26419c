#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace cl::demo {

// Names a shop in a Chinese town would have, drawn from the caller's seeded generator so that
// one seed always gives the same shop.
class DemoNames {
public:
    explicit DemoNames(QRandomGenerator& random)
        : random_(random)
    {}

    QString personName();
    QString plate();
    QString supplierName();
    QString carBrand();
    QString carModel();
    QString carColor();
    QString phone();
    QString pick(const QStringList& values);
    int between(int lowest, int highest); // both included

private:
    QRandomGenerator& random_;
};

// Goods types and, per type, the parts sold under it.
struct PartFamily {
    QString type;
    QStringList parts;
    QString unit;
    int lowestCost; // yuan
    int highestCost;
};
const QList<PartFamily>& partFamilies();
const QStringList& partBrands();
const QStringList& storages();

} // namespace cl::demo
