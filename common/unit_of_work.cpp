#include "common/unit_of_work.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

UnitOfWork::UnitOfWork(Database& db)
    : db_(db)
    , level_(db.transactionDepth_)
{
    db_.execute(level_ == 0 ? db_.dialect().beginTransaction() : u"SAVEPOINT "_s + savepointName());
    ++db_.transactionDepth_;
    open_ = true;
}

UnitOfWork::~UnitOfWork()
{
    rollback();
}

QString UnitOfWork::savepointName() const
{
    return u"uow_%1"_s.arg(level_);
}

void UnitOfWork::lockTableExclusive(const QString& checkedTable)
{
    const QString statement = db_.dialect().lockTableExclusive(checkedTable);
    if (!statement.isEmpty()) db_.execute(statement);
}

void UnitOfWork::commit()
{
    if (!open_) throw DbError(u"事务已结束"_s);
    open_ = false;
    --db_.transactionDepth_;
    try {
        db_.execute(level_ == 0 ? u"COMMIT"_s : u"RELEASE SAVEPOINT "_s + savepointName());
    } catch (...) {
        // A failed COMMIT leaves the transaction open on some drivers: end it here.
        QSqlQuery(db_.handle())
            .exec(level_ == 0 ? u"ROLLBACK"_s : u"ROLLBACK TO SAVEPOINT "_s + savepointName());
        throw;
    }
}

void UnitOfWork::rollback()
{
    if (!open_) return;
    open_ = false;
    --db_.transactionDepth_;
    QSqlQuery query(db_.handle());
    if (level_ == 0) {
        query.exec(u"ROLLBACK"_s);
    } else {
        query.exec(u"ROLLBACK TO SAVEPOINT "_s + savepointName());
        query.exec(u"RELEASE SAVEPOINT "_s + savepointName());
    }
}

} // namespace cl
