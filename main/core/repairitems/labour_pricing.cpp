/*
 * Converts pricing modes to and from their stored texts, and computes the execution price and the
 * line amount as products rounded to 2 decimals by Money::multipliedBy.
 */
#include "main/core/repairitems/labour_pricing.h"

using namespace Qt::StringLiterals;

namespace cl {

QString pricingModeText(PricingMode mode)
{
    return mode == PricingMode::ByAmount ? u"金额计价"_s : u"标准工时"_s;
}

PricingMode pricingModeOf(const QString& text)
{
    // Any other text, empty included, falls back to standard hours.
    return text == u"金额计价"_s ? PricingMode::ByAmount : PricingMode::StandardHours;
}

PricingMode pricingModeForItemType(const QString& itemTypeName)
{
    return itemTypeName == u"维修项目"_s ? PricingMode::StandardHours : PricingMode::ByAmount;
}

QStringList clearingProperties()
{
    return {u"客户自理"_s, u"免费"_s, u"保险承保"_s, u"本厂赔付"_s, u"工组赔付"_s, u"车辆厂家索赔"_s};
}

Money executionPrice(Money basePrice, Money discount)
{
    return basePrice.multipliedBy(discount, 2);
}

Money lineAmount(Money quantity, Money price)
{
    // For example, 1.5 hours at 80.00 gives 120.00, rounded once, after the multiplication.
    return quantity.multipliedBy(price, 2);
}

} // namespace cl
