#pragma once

#include "common/money.h"

#include <QString>
#include <QStringList>

namespace cl {

// How a labour line is priced: by standard hours (quantity = hours, price = hour rate) or by
// amount (quantity = 1, price = the fixed amount).
enum class PricingMode { StandardHours, ByAmount };

// "标准工时" / "金额计价", as lines store it.
QString pricingModeText(PricingMode mode);
// A stored text back; anything but "金额计价" is standard hours.
PricingMode pricingModeOf(const QString& text);
// Items of the type "维修项目" are priced by hours, every other type by amount.
PricingMode pricingModeForItemType(const QString& itemTypeName);

// Who pays a line, in the order offered; the first is the default.
QStringList clearingProperties();

// The price after the member's discount factor, rounded to cents (halves to even).
Money executionPrice(Money basePrice, Money discount);
// Quantity × price rounded once to cents (halves to even).
Money lineAmount(Money quantity, Money price);

// A labour line as the pricing dialog confirms it.
struct LabourQuote {
    PricingMode mode = PricingMode::StandardHours;
    Money quantity;
    Money basePrice;
    Money discount = Money::fromInt(1);
    Money price; // execution price
    Money amount;
    QString clearingProperty;
    QString remark;
};

} // namespace cl
