#pragma once

#include "common/schema_catalog.h"
#include "main/core/cash/account_book.h"

#include <optional>

namespace cl {

inline const QString kAccountBookJournalModule = QStringLiteral("日常账本");
inline const QString kAccountBookEditKey = QStringLiteral("p_AccountBook_edit");
inline const QString kCashJournalFailureText = QStringLiteral("写金额流水表错误!");

// Everyday income and expenses. Every entry has its row in the cash journal, written in the
// same unit of work: a new entry adds one (dated today, whatever day the entry is for), a
// change updates that row, a deletion voids the entry and adds the reversing row. Each call
// checks the editing right itself; a refusal is Refusal, a missing right RightRefused, a
// database failure DbError (journalled as "失败"); then nothing is stored.
class AccountBookService {
public:
    AccountBookService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // The entry with this id, voided or not; nullopt when there is none.
    std::optional<AccountBookEntry> load(const QString& id);
    // Stores a new entry; fills in its id, number and signed amount.
    void add(AccountBookEntry& entry);
    // Saves the changes to a live entry and its journal row; signs its amount.
    void change(AccountBookEntry& entry);
    // Voids a live entry and writes the reversing journal row.
    void remove(const QString& id);

private:
    void check(AccountBookEntry& entry);
    // Locks the live entry's row for this unit of work; its number, or Refusal.
    QString lockLiveEntry(const QString& id, Money* amount = nullptr);
    // The settlement way of an entry's journal row (cash when it has none).
    SettlementWay wayOf(const QString& order);

    Database& db_;
    SchemaCatalog& catalog_;
};

// The amount as stored for the type: positive for income, negative for an expense.
Money signedAmount(const QString& type, Money amount);

} // namespace cl
