#pragma once

#include "common/database.h"

namespace cl {

// One unit of work: begins on construction and rolls back on destruction unless committed,
// so every path out of a save either commits or leaves the database untouched.
// A unit opened while another is open becomes a savepoint inside it.
class UnitOfWork {
public:
    explicit UnitOfWork(Database& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    Database& db() { return db_; }

    // Keeps other writers out of the table until this unit's outermost transaction ends.
    // `checkedTable` must come from the schema catalogue, never from input.
    void lockTableExclusive(const QString& checkedTable);

    void commit();   // throws DbError; the unit is finished either way
    void rollback(); // never throws

    bool isOpen() const { return open_; }

private:
    QString savepointName() const;

    Database& db_;
    int level_;
    bool open_ = false;
};

} // namespace cl
