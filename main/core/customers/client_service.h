#pragma once

#include "common/schema_catalog.h"
#include "main/core/customers/client.h"
#include "main/core/services/refusal.h"

#include <optional>

namespace cl {

inline const QString kClientJournalModule = QStringLiteral("客户资料");

// Reads and saves customers. Every save checks the operator's right itself, writes the row with
// the pinyin initials of the name and its journal row in one transaction, and tells the other
// workstations after the commit.
class ClientService {
public:
    ClientService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    std::optional<Client> load(const QString& id);
    // The names of the live customers, in the order they were added.
    QStringList liveNames();
    // Whether a live customer holds the (trimmed) name.
    bool hasLiveClient(const QString& name);

    // A new customer; `client.id` then holds the new id. A name a live customer holds is refused
    // (Refusal), also when another workstation saved it a moment before. Throws DbError for other
    // failures (journalled); then nothing is saved.
    void add(Client& client);
    // Saves the changes to a customer. A new name is carried to the vehicles, sales and reminders
    // that named the customer by the old one, so none of them loses its owner.
    void change(const Client& client);

private:
    void checkName(const Client& client);
    void write(const Client& client, bool adding);
    void carryRename(const QString& oldName, const QString& newName);

    Database& db_;
    SchemaCatalog& catalog_;
};

// The refusal of a name a live customer already holds.
Refusal clientExists();

} // namespace cl
