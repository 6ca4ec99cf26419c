#pragma once

#include "common/schema_catalog.h"
#include "main/core/services/lookup_values.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cl {

// One short list edited by the lookup editor: a table, its id and value columns, how the editor
// names it, the right needed to change it, the prefix of new ids and the LAN notice sent after a
// save (none for the lookups of `base`).
struct LookupTable {
    QString table;
    QString idColumn;
    QString valueColumn;
    QString caption;       // the value column's heading
    QString windowCaption; // the editor's caption
    QString editKey;
    QString idPrefix;
    QString notice;
    // Lists whose rows are also searched by the pinyin initials of their value keep them here.
    QString initialsColumn;
    // Lists whose values other records refer to by text: a value another live row holds is
    // refused with this text (empty: values may repeat).
    QString duplicateRefusal;

    static LookupTable ofKind(LookupKind kind);
    static LookupTable suppliers(); // provide.name
    static LookupTable clients();   // client.clientname
};

struct LookupEntry {
    QString id;
    QString value;
};

// What the editor collected between two saves.
struct LookupChanges {
    QList<LookupEntry> added;
    QList<LookupEntry> renamed;
    QStringList removed; // ids

    bool isEmpty() const { return added.isEmpty() && renamed.isEmpty() && removed.isEmpty(); }
};

// Reads and writes one lookup list. Names come from the program's own descriptions and are
// checked against the schema; values are always bound.
class LookupTableService {
public:
    LookupTableService(Database& db, SchemaCatalog& catalog, LookupTable table);

    const LookupTable& table() const { return table_; }
    // The entries with a value, newest id first. Throws DbError.
    QList<LookupEntry> read();
    // A fresh id for a new entry: the table's prefix + a time-based id.
    QString newId() const;
    // Writes every change in one transaction after checking the edit right: RightRefused
    // without it, Refusal for a value that must not repeat, DbError when the database
    // refuses (nothing is written then).
    void save(const LookupChanges& changes);

private:
    // Throws Refusal when a written value is held by another live row too.
    void refuseDuplicates(const QList<LookupEntry>& written);

    Database& db_;
    SchemaCatalog& catalog_;
    LookupTable table_;
    QString tableName_, idName_, valueName_;
};

} // namespace cl
