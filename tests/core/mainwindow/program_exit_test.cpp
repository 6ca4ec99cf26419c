/*
 * Runs leaveProgram against a database watched by a second connection, so each callback records
 * what had already been committed when it was called. The fixture marks WK888 online with an
 * address ending in CR LF, logs in with a LoginService that reports one local address, and leaves
 * an empty "update" file in the program directory. steps() builds ProgramExitSteps whose callbacks
 * append to events. Each test then compares the events, the count of exit journal rows and whether
 * that file was removed.
 */
#include "main/core/login/login_service.h"
#include "main/core/mainwindow/program_exit.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

// Lets googletest print QString values in failure messages as quoted UTF-8 text.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The administrator is logged in on this workstation; another connection watches what is
// committed while the steps run.
class ProgramExitTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"admin"_s);
        db().execute(
            u"UPDATE worker SET online = '在线', localip = '10.0.0.7\r\n' WHERE workerid = 'WK888'"_s);
        cl::CurrentOperator::set({u"WK888"_s, u"管理员"_s});
        login =
            std::make_unique<cl::LoginService>(db(), QString(), [] { return QStringList{u"10.0.0.7"_s}; });
        // A separate connection sees only committed data, which is what lets the callbacks tell
        // whether a step had been committed before the next one ran.
        observer = scratch().connect(u"observer"_s);
        leftOver = QDir(scratch().programDir()).filePath(u"update"_s);
        QFile file(leftOver);
        // Opening for writing creates the empty file; the QFile destructor closes it at the end of
        // SetUp.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        observer.reset();
        login.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }
    // What other workstations see of the operator: online state and addresses.
    QString seenState()
    {
        try {
            QSqlQuery row = observer->exec(u"SELECT online, localip FROM worker WHERE workerid = 'WK888'"_s);
            // Yields "online|localip", for example "离线|" once logout has cleared the address.
            return row.next() ? row.value(0).toString() + u'|' + row.value(1).toString() : u"no row"_s;
        } catch (const cl::DbError&) {
            return u"no worker table"_s;
        }
    }
    int seenExits()
    {
        return observer->scalar(u"SELECT COUNT(*) FROM journal WHERE modul = '用户退出系统'"_s).toInt();
    }
    cl::ProgramExitSteps steps(bool serialCloses = true)
    {
        cl::ProgramExitSteps s;
        s.login = login.get();
        // Returning serialCloses lets a test make the port refuse to close; the tests expect that
        // to stop every later step.
        s.closeSerialPort = [this, serialCloses] {
            events << u"serial port closed, others see "_s + seenState();
            return serialCloses;
        };
        s.announceDownline = [this] {
            // Records how many exits were journalled at the moment of the announcement, so the
            // order of journalling and announcing is observable.
            events << u"downline announced, exits journalled: "_s + QString::number(seenExits());
        };
        s.programDir = scratch().programDir();
        s.warn = [this](const QString& text) { events << u"warning: "_s + text; };
        s.showError = [this](const QString& headline, const QString&) { events << u"error: "_s + headline; };
        return s;
    }

    std::unique_ptr<cl::LoginService> login;
    std::unique_ptr<cl::Database> observer;
    QString leftOver; // an updater a previous start left beside the program
    QStringList events;
};

TEST_P(ProgramExitTest, EachStepFollowsTheCommitOfTheOneBefore)
{
    cl::leaveProgram(steps());
    // At the serial close the observer already sees the operator offline with no address, and at
    // the announcement no exit row exists yet; afterwards exactly one does.
    EXPECT_EQ(events, (QStringList{u"serial port closed, others see 离线|"_s,
                                   u"downline announced, exits journalled: 0"_s}));
    EXPECT_EQ(seenExits(), 1);
    EXPECT_EQ(observer->scalar(u"SELECT describes FROM journal WHERE modul = '用户退出系统'"_s).toString(),
              u"用户：管理员"_s);
    // A full run also deletes the leftover updater.
    EXPECT_FALSE(QFile::exists(leftOver));
}

TEST_P(ProgramExitTest, SerialPortThatWillNotCloseStopsTheRest)
{
    cl::leaveProgram(steps(false));
    // After the failed close only a warning follows: no announcement, no journal row, and the
    // leftover file stays.
    EXPECT_EQ(events, (QStringList{u"serial port closed, others see 离线|"_s, u"warning: 关闭串口失败！"_s}));
    EXPECT_EQ(seenExits(), 0);
    EXPECT_TRUE(QFile::exists(leftOver));
}

TEST_P(ProgramExitTest, DatabaseErrorIsShownNothingIsAnnouncedAndTheRestRuns)
{
    // Renaming the worker table makes the logout update fail, so the error callback runs before
    // the serial close.
    db().execute(u"ALTER TABLE worker RENAME TO worker_elsewhere"_s);
    cl::leaveProgram(steps());
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].startsWith(u"error: "_s)) << events[0].toStdString();
    // The error suppresses the announcement, yet the exit is still journalled and the leftover is
    // still removed.
    EXPECT_EQ(events[1], u"serial port closed, others see no worker table"_s);
    EXPECT_EQ(seenExits(), 1);
    EXPECT_FALSE(QFile::exists(leftOver));
}

TEST_P(ProgramExitTest, NothingHappensWithoutALoggedInOperator)
{
    // With no current operator, leaveProgram runs no callback and touches neither the worker row
    // nor the file.
    cl::CurrentOperator::set({});
    cl::leaveProgram(steps());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(seenState(), u"在线|10.0.0.7\r\n"_s);
    EXPECT_TRUE(QFile::exists(leftOver));
}

CL_INSTANTIATE_FOR_BACKENDS(ProgramExitTest);

} // namespace
