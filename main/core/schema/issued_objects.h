#pragma once

#include "common/schema_catalog.h"

#include <QHash>

namespace cl {

// The indexes and views the program made, each with the statement it made it by (table
// schema_object). A start compares them with the declarations: what changed is made again and
// nothing else is touched, so workstations that start while others work take no needless locks.
enum class IssuedKind { Index, View };

struct IssuedObject {
    QString name;
    QString definition;
};

class IssuedObjects {
public:
    // Creates the table when the database has none yet (it then records nothing).
    IssuedObjects(Database& db, SchemaCatalog& catalog);

    // By folded name.
    QHash<QString, IssuedObject> all(IssuedKind kind);
    // The names must not be recorded yet: forget() them first.
    void record(IssuedKind kind, const QList<IssuedObject>& objects);
    void forget(const QString& name);
    void forgetAll(IssuedKind kind);

private:
    Database& db_;
};

} // namespace cl
