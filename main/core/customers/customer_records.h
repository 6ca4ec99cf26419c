#pragma once

#include "common/database.h"
#include "main/core/customers/client.h"
#include "main/core/services/date_columns.h"

#include <exception>
#include <optional>

namespace cl {

// The rows of `client` as the customer services read and write them.

// The customer with this id (voided ones too: a list may still show one); nullopt when none.
std::optional<Client> readClientById(Database& db, const QString& id);
// The live customer of this name (names are unique among live customers); nullopt when none.
std::optional<Client> readLiveClientNamed(Database& db, const QString& name);

// Inserts the customer (its id already drawn) or updates the row of its id, with the pinyin
// initials of its name, inside the caller's transaction. Throws DbError.
void insertClientRow(Database& db, const Client& client);
void updateClientRow(Database& db, const Client& client);

// Whether the failure being handled is a unique index refusing a row.
bool isUniqueViolation(const Database& db, std::exception_ptr failure);

// Journals a failed save ("失败" / "异常") in a transaction of its own; a journal that cannot be
// written either must not hide the failure itself.
void journalFailedSave(Database& db, const QString& module);

} // namespace cl
