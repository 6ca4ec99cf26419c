#include "common/lan_notifier.h"
#include "tests/support/notice_test_helpers.h"
#include "tests/support/test_database.h"

#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <ostream>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using cl::test::freePort;
using cl::test::loopbackBroadcast;
using cl::test::texts;
constexpr int kWaitMs = cl::test::kNoticeWaitMs;

// Two workstations, each with its own connection and notifier.
class LanNotifierDatabaseTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        firstDb_ = scratch().connect(u"workstation-1"_s);
        secondDb_ = scratch().connect(u"workstation-2"_s);
    }
    void TearDown() override
    {
        first_.reset();
        second_.reset();
        firstDb_.reset();
        secondDb_.reset();
        cl::test::DatabaseTest::TearDown();
    }
    // Same port: UDP carries notices between them too. Different ports: only the database does.
    void startNotifiers(bool samePort)
    {
        const quint16 port = freePort();
        first_ = std::make_unique<cl::LanNotifier>(loopbackBroadcast, port);
        second_ = std::make_unique<cl::LanNotifier>(loopbackBroadcast, samePort ? port : freePort());
        first_->attachDatabase(*firstDb_);
        second_->attachDatabase(*secondDb_);
    }

    std::unique_ptr<cl::Database> firstDb_;
    std::unique_ptr<cl::Database> secondDb_;
    std::unique_ptr<cl::LanNotifier> first_;
    std::unique_ptr<cl::LanNotifier> second_;
};

// Loopback and the server keep order: once a later notice has arrived, any duplicate of an
// earlier one would have arrived before it.
TEST_P(LanNotifierDatabaseTest, NoticeCrossesSubnetsThroughDatabase)
{
    if (GetParam() == cl::Backend::Sqlite) GTEST_SKIP() << "PostgreSQL carries notices, SQLite does not";
    startNotifiers(false);
    QSignalSpy heardByFirst(first_.get(), &cl::LanNotifier::noticeReceived);
    QSignalSpy heardBySecond(second_.get(), &cl::LanNotifier::noticeReceived);

    first_->send(cl::notice::kChangeClient);
    // From another thread (the SMS relay sends from its own): the connection is not shared.
    std::thread([&] { first_->send(cl::notice::kChangeSmsMsg); }).join();
    const QStringList expected = {cl::notice::kChangeClient, cl::notice::kChangeSmsMsg};
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return heardBySecond.size() >= 2 && heardByFirst.size() >= 2; }, kWaitMs));
    QTest::qWait(50);
    EXPECT_EQ(texts(heardBySecond), expected);
    // Its own NOTIFY and its own echo do not make the sender refresh twice.
    EXPECT_EQ(texts(heardByFirst), expected);
}

TEST_P(LanNotifierDatabaseTest, NoticeByBothPathsIsHandledOnce)
{
    if (GetParam() == cl::Backend::Sqlite) GTEST_SKIP() << "PostgreSQL carries notices, SQLite does not";
    startNotifiers(true);
    QSignalSpy heardBySecond(second_.get(), &cl::LanNotifier::noticeReceived);
    first_->send(cl::notice::kChangeGoods);
    first_->send(cl::notice::kChangeGoods); // a second save: a second notice
    first_->send(cl::notice::kChangeStock);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return texts(heardBySecond).contains(cl::notice::kChangeStock); }, kWaitMs));
    // The stock notice's other copy, on the slower path, still has to come in.
    QTest::qWait(200);
    EXPECT_EQ(texts(heardBySecond),
              (QStringList{cl::notice::kChangeGoods, cl::notice::kChangeGoods, cl::notice::kChangeStock}));
}

// Anyone can NOTIFY the channel: only known broadcast notices count.
TEST_P(LanNotifierDatabaseTest, ForeignNotificationsAreChecked)
{
    if (GetParam() == cl::Backend::Sqlite) GTEST_SKIP() << "PostgreSQL carries notices, SQLite does not";
    startNotifiers(false);
    QSignalSpy heardBySecond(second_.get(), &cl::LanNotifier::noticeReceived);
    for (const QString& payload : {u"Report:changegoods "_s, u"new message"_s, u""_s})
        db().execute(u"SELECT pg_notify('cl_notice', ?)"_s, {payload});
    db().execute(u"SELECT pg_notify('other_channel', 'Report:changegoods')"_s);
    db().execute(u"SELECT pg_notify('cl_notice', 'Report:changeitem')"_s);
    ASSERT_TRUE(heardBySecond.wait(kWaitMs));
    EXPECT_EQ(texts(heardBySecond), QStringList{cl::notice::kChangeItem});
}

// On SQLite notices travel by UDP alone.
TEST_P(LanNotifierDatabaseTest, SqliteLeavesNoticesToLan)
{
    if (GetParam() != cl::Backend::Sqlite) GTEST_SKIP() << "SQLite only";
    startNotifiers(false);
    QSignalSpy heardByFirst(first_.get(), &cl::LanNotifier::noticeReceived);
    first_->send(cl::notice::kChangeGoods);
    ASSERT_TRUE(heardByFirst.wait(kWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(texts(heardByFirst), QStringList{cl::notice::kChangeGoods});
}

CL_INSTANTIATE_FOR_BACKENDS(LanNotifierDatabaseTest);

} // namespace
