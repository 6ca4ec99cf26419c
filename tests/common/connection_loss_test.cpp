#include "common/lan_notifier.h"
#include "common/unit_of_work.h"
#include "tests/support/notice_test_helpers.h"
#include "tests/support/test_database.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The PostgreSQL server restarts while a workstation saves (these tests restart the shared
// test server, so they run alone).
class ConnectionLossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (cl::test::skipWithoutServer(cl::Backend::Postgres)) GTEST_SKIP() << "no PostgreSQL test server";
        if (!cl::test::canRestartTestServer()) GTEST_SKIP() << "CL_TEST_PG_CTL not set";
        scratch_ = std::make_unique<cl::test::ScratchDatabase>(cl::Backend::Postgres);
        db_ = scratch_->connect(u"workstation-1"_s);
        db_->execute(u"CREATE TABLE docs (no VARCHAR(20))"_s);
    }
    void TearDown() override
    {
        db_.reset();
        scratch_.reset();
    }
    int countOnAFreshConnection()
    {
        return scratch_->connect(u"checker"_s)->scalar(u"SELECT COUNT(*) FROM docs"_s).toInt();
    }

    std::unique_ptr<cl::test::ScratchDatabase> scratch_;
    std::unique_ptr<cl::Database> db_;
};

TEST_F(ConnectionLossTest, ARestartDuringASaveLeavesNoPartialDocumentAndTheNextSaveWorks)
{
    EXPECT_THROW(
        {
            cl::UnitOfWork work(*db_);
            db_->execute(u"INSERT INTO docs VALUES ('header')"_s);
            ASSERT_TRUE(cl::test::restartTestServer());
            db_->execute(u"INSERT INTO docs VALUES ('line')"_s);
            work.commit();
        },
        cl::DbError);
    EXPECT_EQ(db_->transactionDepth(), 0);

    // The next save finds the connection gone before doing anything and opens it again.
    cl::UnitOfWork next(*db_);
    db_->execute(u"INSERT INTO docs VALUES ('next')"_s);
    next.commit();
    EXPECT_EQ(countOnAFreshConnection(), 1);
}

// After the connection was opened again, notices of the other workstations still arrive
// through the database.
TEST_F(ConnectionLossTest, NoticesArriveAgainAfterTheConnectionWasReopened)
{
    auto otherDb = scratch_->connect(u"workstation-2"_s);
    // Different ports: the database is the only way between them.
    cl::LanNotifier first(cl::test::loopbackBroadcast, cl::test::freePort());
    cl::LanNotifier second(cl::test::loopbackBroadcast, cl::test::freePort());
    first.attachDatabase(*db_);
    second.attachDatabase(*otherDb);

    ASSERT_TRUE(cl::test::restartTestServer());
    EXPECT_FALSE(db_->ping());
    db_->reopen(); // as the watchdog does
    otherDb->reopen();

    QSignalSpy heardByFirst(&first, &cl::LanNotifier::noticeReceived);
    second.send(cl::notice::kChangeClient);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heardByFirst.isEmpty(); }, cl::test::kNoticeWaitMs));
    EXPECT_EQ(cl::test::texts(heardByFirst), QStringList{cl::notice::kChangeClient});
}

} // namespace
