#pragma once

#include "common/database.h"
#include "common/money.h"

#include <functional>

namespace cl {

// Water types and settlement ways of the cash journal.
enum class WaterType {
    TopUp = 0,
    RepairSettlement = 1,
    Purchase = 2,
    Sale = 3,
    Deposit = 4,
    Other = 5,
    CardOpening = 6,
    AccountBook = 7
};
enum class SettlementWay { Cash = 0, BankCard = 1 };

struct CashEntry {
    WaterType type = WaterType::Other;
    SettlementWay way = SettlementWay::Cash;
    Money amount;
    QString waterDate; // "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"
    QString remark;
    QString sourceDocument;
};

// Adds one cash journal row ("CW" id, now, current operator) inside the caller's transaction.
void addCashEntry(Database& db, const CashEntry& entry);

// Runs the cash journal writes of an operation: the rows are part of it, so a database failure
// there becomes the operation's refusal, `failureText` with the driver's words as its detail.
void writeCashRows(const QString& failureText, const std::function<void()>& write);

// Changes the row of `entry.sourceDocument` with the same water type (amount, way, remark,
// time and operator); returns how many rows changed (0 when there is none).
int updateCashEntry(Database& db, const CashEntry& entry);

} // namespace cl
