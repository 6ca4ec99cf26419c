#include "common/unit_of_work.h"
#include "tests/support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

class UnitOfWorkTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (!IsSkipped()) db().execute(u"CREATE TABLE docs (no VARCHAR(20))"_s);
    }
    int count() { return db().scalar(u"SELECT COUNT(*) FROM docs"_s).toInt(); }
    void insert(const QString& no) { db().execute(u"INSERT INTO docs VALUES (?)"_s, {no}); }
};

TEST_P(UnitOfWorkTest, CommitKeepsAndLeavingUncommittedRollsBack)
{
    {
        cl::UnitOfWork work(db());
        insert(u"A"_s);
        work.commit();
    }
    {
        cl::UnitOfWork work(db());
        insert(u"B"_s);
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(UnitOfWorkTest, AnErrorInsideRollsEverythingBack)
{
    try {
        cl::UnitOfWork work(db());
        insert(u"A"_s);
        db().execute(u"INSERT INTO no_such_table VALUES (1)"_s);
        work.commit();
    } catch (const cl::DbError&) {
    }
    EXPECT_EQ(count(), 0);
    // The connection is usable again at once.
    cl::UnitOfWork work(db());
    insert(u"B"_s);
    work.commit();
    EXPECT_EQ(count(), 1);
}

TEST_P(UnitOfWorkTest, InnerUnitIsASavepointOfTheOuterOne)
{
    cl::UnitOfWork outer(db());
    insert(u"outer"_s);
    {
        cl::UnitOfWork inner(db());
        insert(u"inner-rolled-back"_s);
    }
    {
        cl::UnitOfWork inner(db());
        insert(u"inner-kept"_s);
        inner.commit();
    }
    outer.commit();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM docs WHERE no = 'inner-rolled-back'"_s).toInt(), 0);
}

// Notices go out once, after the outermost commit, and only for what was kept: a savepoint rolled
// back, an outer unit rolled back or a commit refused for a failed statement tells nothing.
TEST_P(UnitOfWorkTest, NoticesGoOutOnlyAfterTheOutermostCommitOfWhatWasKept)
{
    QStringList sent;
    db().setNoticeSink(
        [&](const QString& notice) { sent << notice + u"@"_s + QString::number(db().transactionDepth()); });
    {
        cl::UnitOfWork outer(db());
        outer.noticeAfterCommit(u"kept"_s);
        {
            cl::UnitOfWork inner(db());
            inner.noticeAfterCommit(u"rolled-back"_s);
        }
        {
            cl::UnitOfWork inner(db());
            inner.noticeAfterCommit(u"kept"_s); // told twice, sent once
            inner.noticeAfterCommit(u"inner"_s);
            inner.commit();
        }
        EXPECT_TRUE(sent.isEmpty()); // nothing before the outermost commit
        outer.commit();
    }
    EXPECT_EQ(sent, (QStringList{u"kept@0"_s, u"inner@0"_s}));

    sent.clear();
    {
        cl::UnitOfWork outer(db());
        outer.noticeAfterCommit(u"never"_s);
    }
    try {
        cl::UnitOfWork failing(db());
        failing.noticeAfterCommit(u"never"_s);
        try {
            db().execute(u"INSERT INTO no_such_table VALUES (1)"_s);
        } catch (const cl::DbError&) {
        }
        failing.commit();
    } catch (const cl::DbError&) {
    }
    cl::UnitOfWork next(db());
    next.commit();
    EXPECT_TRUE(sent.isEmpty());
}

// A second workstation cannot write the locked table until the first one's save ends.
TEST_P(UnitOfWorkTest, ExclusiveLockHoldsOtherWritersOffUntilCommit)
{
    const auto other = scratch().connect(u"other-workstation"_s);
    other->execute(GetParam() == cl::Backend::Sqlite ? u"PRAGMA busy_timeout = 200"_s
                                                     : u"SET lock_timeout TO '200ms'"_s);
    {
        cl::UnitOfWork work(db());
        work.lockTableExclusive(u"docs"_s);
        insert(u"first"_s);
        EXPECT_THROW(
            {
                cl::UnitOfWork blocked(*other);
                blocked.lockTableExclusive(u"docs"_s);
                other->execute(u"INSERT INTO docs VALUES ('second')"_s);
                blocked.commit();
            },
            cl::DbError);
        work.commit();
    }
    cl::UnitOfWork after(*other);
    after.lockTableExclusive(u"docs"_s);
    other->execute(u"INSERT INTO docs VALUES ('second')"_s);
    after.commit();
    EXPECT_EQ(count(), 2);
}

// A save that swallows a failed statement must not commit the rest as if nothing happened
// (PostgreSQL would answer COMMIT with a rollback; SQLite would keep half the document).
TEST_P(UnitOfWorkTest, ASwallowedFailureMakesTheCommitFail)
{
    {
        cl::UnitOfWork work(db());
        insert(u"header"_s);
        EXPECT_THROW(db().execute(u"INSERT INTO no_such_table VALUES (1)"_s), cl::DbError);
        EXPECT_THROW(work.commit(), cl::DbError);
        EXPECT_FALSE(work.isOpen());
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    cl::UnitOfWork next(db());
    insert(u"next"_s);
    next.commit();
    EXPECT_EQ(count(), 1);
}

// A failure inside an inner unit is repaired by rolling that unit back; the outer one commits.
TEST_P(UnitOfWorkTest, AFailureInAnInnerUnitEndsWithItsSavepoint)
{
    cl::UnitOfWork outer(db());
    insert(u"kept"_s);
    {
        cl::UnitOfWork inner(db());
        insert(u"dropped"_s);
        EXPECT_THROW(db().execute(u"INSERT INTO no_such_table VALUES (1)"_s), cl::DbError);
    }
    insert(u"also kept"_s);
    outer.commit();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM docs WHERE no = 'dropped'"_s).toInt(), 0);
}

// The connection is replaced in the middle of a save (the watchdog reconnected): nothing of the
// save may reach the new connection, the unit cannot commit, and the next save works.
TEST_P(UnitOfWorkTest, AReconnectInTheMiddleOfASaveLeavesNothingHalfDone)
{
    {
        cl::UnitOfWork work(db());
        insert(u"header"_s);
        {
            cl::UnitOfWork line(db());
            insert(u"line 1"_s);
            db().reopen();
            EXPECT_THROW(insert(u"line 2"_s), cl::DbError) << "would autocommit on the new connection";
            EXPECT_THROW({ cl::UnitOfWork again(db()); }, cl::DbError);
            EXPECT_THROW(line.commit(), cl::DbError);
        }
        EXPECT_THROW(insert(u"line 3"_s), cl::DbError);
        EXPECT_THROW(work.commit(), cl::DbError);
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(count(), 0);
    for (const QString& no : {u"A"_s, u"B"_s}) {
        cl::UnitOfWork work(db());
        insert(no);
        work.commit();
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db().transactionDepth(), 0);
}

CL_INSTANTIATE_FOR_BACKENDS(UnitOfWorkTest);

} // namespace
