#include "common/unit_of_work.h"

#include <QSqlQuery>
#include <utility>

using namespace Qt::StringLiterals;

namespace cl {

UnitOfWork::UnitOfWork(Database& db)
    : db_(db)
{
    if (db_.transactionDepth_ > 0 || db_.lostUnits_ > 0) {
        begin();
        return;
    }
    try {
        begin();
    } catch (const DbError&) {
        // Nothing has been done yet, so a connection that the server dropped (restart, network)
        // may be opened again and the unit begun once more.
        if (db_.ping()) throw;
        db_.reopen();
        begin();
    }
}

UnitOfWork::~UnitOfWork()
{
    rollback();
}

void UnitOfWork::begin()
{
    level_ = db_.transactionDepth_;
    noticesAtBegin_ = level_ == 0 ? 0 : db_.pendingNotices_.size();
    db_.execute(level_ == 0 ? db_.dialect().beginTransaction() : u"SAVEPOINT "_s + savepointName());
    generation_ = db_.generation();
    ++db_.transactionDepth_;
    open_ = true;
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

void UnitOfWork::noticeAfterCommit(const QString& notice)
{
    if (!open_) throw DbError(u"事务已结束"_s);
    if (!db_.pendingNotices_.contains(notice)) db_.pendingNotices_ << notice;
}

void UnitOfWork::forgetNotices()
{
    if (db_.pendingNotices_.size() > noticesAtBegin_) db_.pendingNotices_.resize(noticesAtBegin_);
}

void UnitOfWork::sendNotices(const QStringList& notices) const
{
    if (!db_.noticeSink_) return;
    for (const QString& notice : notices) {
        // The data is committed: a notice that cannot go out must not make the save look failed.
        try {
            db_.noticeSink_(notice);
        } catch (...) {
        }
    }
}

void UnitOfWork::finish()
{
    open_ = false;
    if (onLostConnection())
        --db_.lostUnits_;
    else
        --db_.transactionDepth_;
}

void UnitOfWork::commit()
{
    if (!open_) throw DbError(u"事务已结束"_s);
    if (onLostConnection()) {
        forgetNotices();
        finish();
        throw DbError(u"数据库连接中断，本次保存未完成，请重新操作"_s);
    }
    if (db_.failedLevel_ >= 0) {
        const DbError error(u"保存过程中有语句执行失败，本次保存已撤销"_s);
        rollback();
        throw error;
    }
    if (level_ > 0) {
        try {
            db_.execute(u"RELEASE SAVEPOINT "_s + savepointName());
        } catch (...) {
            rollback();
            throw;
        }
        finish();
        return;
    }
    // The driver's commit reports a COMMIT that the server answered with a rollback.
    QSqlDatabase handle = db_.handle();
    const QStringList notices = std::exchange(db_.pendingNotices_, {});
    finish();
    if (!handle.commit()) {
        const DbError error(u"事务提交失败，本次保存未完成"_s, u"COMMIT"_s, handle.lastError());
        // A failed COMMIT leaves the transaction open on some drivers: end it here.
        QSqlQuery(handle).exec(u"ROLLBACK"_s);
        throw error;
    }
    sendNotices(notices);
}

void UnitOfWork::rollback()
{
    if (!open_) return;
    forgetNotices();
    const bool lost = onLostConnection();
    finish();
    // The transaction of a lost connection ended with it.
    if (lost) return;
    QSqlQuery query(db_.handle());
    if (level_ == 0) {
        query.exec(u"ROLLBACK"_s);
    } else {
        query.exec(u"ROLLBACK TO SAVEPOINT "_s + savepointName());
        query.exec(u"RELEASE SAVEPOINT "_s + savepointName());
    }
    // Rolling back to where the failure happened (or further out) makes the transaction usable.
    if (db_.failedLevel_ >= level_) db_.failedLevel_ = -1;
}

} // namespace cl
