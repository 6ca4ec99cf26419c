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

CL_INSTANTIATE_FOR_BACKENDS(UnitOfWorkTest);

} // namespace
