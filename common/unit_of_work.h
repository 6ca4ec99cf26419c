#pragma once

#include "common/database.h"

namespace cl {

// One unit of work: begins on construction and rolls back on destruction unless committed,
// so every path out of a save either commits or leaves the database untouched.
// A unit opened while another is open becomes a savepoint inside it.
//
// A unit belongs to the connection it began on. When the connection is replaced (reopen after a
// loss) the unit can no longer commit: commit() throws, and the database refuses statements until
// every such unit has ended. A statement that fails inside a unit marks the transaction failed
// until the savepoint of the unit it failed in is rolled back: committing it throws, because
// PostgreSQL would silently roll it back.
class UnitOfWork {
public:
    // An outermost unit that finds the connection lost before any work was done opens it again.
    explicit UnitOfWork(Database& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    Database& db() { return db_; }

    // Keeps other writers out of the table until this unit's outermost transaction ends.
    // `checkedTable` must come from the schema catalogue, never from input.
    void lockTableExclusive(const QString& checkedTable);

    // Tells every workstation `notice` once the outermost unit has committed (through the
    // database's notice sink), once however many units told it; rolling back this unit or one
    // around it forgets it. So a notice never announces what was not stored.
    void noticeAfterCommit(const QString& notice);

    void commit();   // throws DbError; the unit is finished either way
    void rollback(); // never throws

    bool isOpen() const { return open_; }

private:
    void begin();
    QString savepointName() const;
    bool onLostConnection() const { return generation_ != db_.generation(); }
    // Ends the unit on the database's books, without a statement.
    void finish();
    // Drops the notices told since this unit began.
    void forgetNotices();
    void sendNotices(const QStringList& notices) const;

    Database& db_;
    int level_ = 0;
    int generation_ = 0;
    bool open_ = false;
    qsizetype noticesAtBegin_ = 0;
};

} // namespace cl
