#pragma once

#include "common/money.h"

#include <QString>

namespace cl {

// The attributes that tell one article from another: two goods rows with all six equal (and
// the same type) are the same article.
struct GoodsIdentity {
    QString typeCode;
    QString name;
    QString code;
    QString brand;
    QString unit;
    QString spec;
};

// One goods row as the editor shows it.
struct Goods {
    QString id; // "HP" + time-based id; empty when new
    QString typeCode;
    QString name;
    QString code;
    QString spec;
    QString unit;
    QString brand;
    QString area;
    QString manufacturer;
    Money stockLower;
    Money salePrice;
    Money referenceCost;
    Money profitMargin = Money::fromInt(30); // percent
    int digit = 2;                           // decimals of derived sale prices
    QString remark;
    QString mnemocode; // pinyin initials of the trimmed name

    GoodsIdentity identity() const { return {typeCode, name, code, brand, unit, spec}; }
};

} // namespace cl
