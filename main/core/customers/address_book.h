#pragma once

#include "common/schema_catalog.h"

#include <QDate>
#include <QList>

namespace cl {

// A live customer as the address-book export lists him, with the tick the user sets.
struct AddressBookEntry {
    QString id;
    QString name;
    QString cellphone;
    QString tel;
    QDate birthday;
    QString address;
    QString remark;
    bool ticked = false;
};

// Every live customer, newest first. Throws DbError.
QList<AddressBookEntry> readAddressBook(Database& db);

// Appends one SMS outbox row of the batch for every ticked customer with a mobile number, in one
// transaction; returns how many. Checks the right to send SMS itself (RightRefused).
int exportToOutbox(Database& db, SchemaCatalog& catalog, const QString& batchId,
                   const QList<AddressBookEntry>& entries);

} // namespace cl
