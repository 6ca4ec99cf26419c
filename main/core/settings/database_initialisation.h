#pragma once

#include "common/schema_catalog.h"

#include <QString>

namespace cl {

// The outcome of checking the built-in administrator's password before an initialisation.
enum class AdministratorCheck { Accepted, Unknown, Disabled, WrongPassword };

// Checks the password of the employee named "管理员"; `cipherKey` reads the older stored form.
AdministratorCheck checkAdministratorPassword(Database& db, const QString& typed, const QString& cipherKey);
// What the password window shows for a refusal; empty for Accepted.
QString administratorCheckText(AdministratorCheck check);

// Empties the shop's data for a fresh start. Each part runs in one transaction and needs the
// initialisation right (RightRefused); a failure rolls the part back (DbError).
class DatabaseInitialisation {
public:
    DatabaseInitialisation(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Work orders, purchases, sales, transfers, stock counts and the stock itself.
    void clearTransactions();
    // Clients, vehicles, suppliers, goods, items and their types, car types, the journal, and
    // every employee, rights group, rights row and lookup except the built-in administrator's
    // (WK888, group "管理员", rights row 1) and the department "系统管理".
    void clearBasicData();
    // The journal entry that closes an initialisation.
    void recordDone(const QString& operatorName);

private:
    void deleteAll(const QStringList& tables);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
