#pragma once

#include "common/money.h"
#include "main/core/cash/cash_journal.h"

#include <QDate>
#include <QString>

namespace cl {

inline const QString kIncomeText = QStringLiteral("收入");
inline const QString kExpenseText = QStringLiteral("支出");

// One everyday income or expense as its editor shows it.
struct AccountBookEntry {
    QString id;    // "RCXF" + time-based id; empty when new
    QString order; // "RCZ" + daily document number; empty until the first save
    QString type = kIncomeText;
    Money amount; // signed by the type when saved: income positive, expense negative
    QDate happenDate;
    QString remark;
    SettlementWay way = SettlementWay::Cash;
};

} // namespace cl
