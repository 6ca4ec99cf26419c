/*
 * Keeps the fixed table of named shop sizes, built once and handed out by reference, and finds a
 * size by exact name; an unknown name gives no value.
 */
#include "tools/demoshop/demo_size.h"

using namespace Qt::StringLiterals;

namespace cl::demo {

const QList<ShopSize>& shopSizes()
{
    // Fields in order: name, goods, clients, suppliers, months, documents per day; "small" expects
    // 2 × 30 × 12 = 720 documents.
    static const QList<ShopSize> sizes{
        {u"small"_s, 80, 40, 6, 2, 12},
        {u"medium"_s, 600, 400, 20, 12, 60},
        {u"busy-year"_s, 3000, 2000, 40, 12, 275},
        {u"three-busy-years"_s, 5000, 4000, 60, 36, 275},
    };
    return sizes;
}

std::optional<ShopSize> shopSizeNamed(const QString& name)
{
    for (const ShopSize& size : shopSizes())
        if (size.name == name) return size;
    return std::nullopt;
}

} // namespace cl::demo
