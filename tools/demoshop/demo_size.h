#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace cl::demo {

// How big a generated shop is.
struct ShopSize {
    QString name;
    int goods = 0;
    int clients = 0;
    int suppliers = 0;
    int months = 0;
    int documentsPerDay = 0; // on average; Sundays are quieter

    // Roughly how many documents the months make.
    int expectedDocuments() const { return months * 30 * documentsPerDay; }
};

// The named sizes, from "small" to "three-busy-years" (about 300,000 documents).
const QList<ShopSize>& shopSizes();
std::optional<ShopSize> shopSizeNamed(const QString& name);

} // namespace cl::demo
