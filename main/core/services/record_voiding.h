#pragma once

#include "common/schema_catalog.h"

#include <functional>

namespace cl {

class UnitOfWork;

// Where a list's records are voided: the row of `table` whose `idColumn` holds the id gets
// defeasance = "√".
struct VoidTarget {
    QString table;
    QString idColumn;
    QString journalModule; // a journal row (result "删除") names the record; empty: none
    // Further changes in the same transaction, made by the owning service.
    std::function<void(UnitOfWork& work, const QVariant& id)> alsoInTransaction;

    bool isDeclared() const { return !table.isEmpty(); }
};

// Voids records for the list windows, checking the operator's right itself so that no path
// around the window can void without it.
class RecordVoiding {
public:
    RecordVoiding(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // In one transaction: the flag, the further changes and the journal row. Throws RightRefused
    // without the right (nothing written), DbError when the database refuses (rolled back),
    // std::invalid_argument for names the schema does not have. False when no row has the id.
    // `notice`, when given, is told to every workstation once the voiding is committed.
    bool voidRecord(const QString& rightsKey, const VoidTarget& target, const QVariant& id,
                    const QString& notice = {});

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
