/*
 * Tests LoginService against a new database that createNewDatabase builds for each backend, using
 * a fixed cipher key and a callback that reports two local addresses. Logging in sets
 * CurrentOperator globally, so the fixture clears it before and after every test and destroys the
 * service before the database fixture tears down. The tests cover the order in which refusals are
 * checked, and the online mark and journal rows a login writes. They also cover checking a
 * password while another connection holds a table lock, a failed write leaving nobody logged in,
 * department and operator lists, upgrading the old cipher password form, and changing one's own
 * password.
 */
#include "common/unit_of_work.h"
#include "main/core/login/login_service.h"
#include "main/core/schema/new_database.h"
#include "main/core/security/password_cipher.h"
#include "main/core/security/password_hash.h"
#include "tests/support/refusal_of.h"
#include "tests/support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// The same key feeds the service and storedCipherForm, so a password stored in the old form can
// still be read.
const QString kKey = u"hjxpq_rl"_s; // the shipped value of the cipher-key setting

class LoginServiceTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        // The seeded administrator, id WK888 in department 系统管理, logs in with the password admin
        // in every test below.
        cl::createNewDatabase(db(), u"admin"_s);
        cl::CurrentOperator::set({});
        // The callback supplies the workstation addresses, so the localip value a login stores is
        // fixed and can be compared exactly.
        login = std::make_unique<cl::LoginService>(db(), kKey, [] {
            return QStringList{u"192.168.1.23"_s, u"10.0.0.7"_s};
        });
    }
    void TearDown() override
    {
        // The service is released before the base teardown, so it never outlives the database
        // connection it was given.
        login.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }
    void addWorker(const QString& id, const QString& name, const QString& department, const QString& password,
                   const QString& state = u"正常"_s, const QString& voided = QString())
    {
        // The password is stored already hashed. State defaults to 正常, and an empty defeasance
        // leaves the worker in force, while √ voids him.
        db().execute(
            u"INSERT INTO worker (workerid, workercode, workername, department, pwd, rightsgroupid, state, "
            u"defeasance) VALUES (?, ?, ?, ?, ?, 1, ?, ?)"_s,
            {id, id, name, department, cl::hashPassword(password), state, voided});
    }
    QString refusal(const QString& name, const QString& password)
    {
        // Returns the refusal headline, or an empty string when logIn succeeds.
        return cl::test::refusalOf([&] { login->logIn(name, password); });
    }

    std::unique_ptr<cl::LoginService> login;
};

TEST_P(LoginServiceTest, RefusalsComeInTheirOrder)
{
    // One disabled and one voided worker, both with password 123, show which check fires first.
    addWorker(u"YG1"_s, u"小王"_s, u"前台"_s, u"123"_s, u"停用"_s);
    addWorker(u"YG2"_s, u"小李"_s, u"前台"_s, u"123"_s, u"正常"_s, u"√"_s);
    // Names are trimmed, so blanks are refused before any lookup. A voided worker counts as
    // absent. A disabled worker is refused even with a wrong password, so the state check precedes
    // the password check.
    EXPECT_EQ(refusal(u"  "_s, u"x"_s), u"用户名不能为空！"_s);
    EXPECT_EQ(refusal(u"小张"_s, u"x"_s), u"用户名不存在！"_s);
    EXPECT_EQ(refusal(u"小李"_s, u"123"_s), u"用户名不存在！"_s); // voided
    EXPECT_EQ(refusal(u"小王"_s, u"wrong"_s), u"此用户已停用"_s);
    // refusalFrom returns the whole refusal rather than only its headline, so the flag that clears
    // the password box can be checked.
    const auto wrong = cl::test::refusalFrom([&] { login->logIn(u"管理员"_s, u"wrong"_s); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->headline, u"密码错误，请重新输入！"_s);
    EXPECT_TRUE(wrong->retypePasswords); // the password box is cleared
    EXPECT_TRUE(cl::CurrentOperator::id().isEmpty());

    // A newer database stops every login before the name is looked at.
    db().execute(u"UPDATE defaultvalue SET VersionNumber = 91 WHERE defaultvalueid = 1"_s);
    // Once the stored version number is raised, even empty credentials get the upgrade refusal,
    // with a non-empty detail.
    const auto gate = cl::test::refusalFrom([&] { login->logIn(QString(), QString()); });
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->headline, u"当前软件版本较低，请升级成新版本后再登录"_s);
    EXPECT_FALSE(gate->detail.isEmpty());
}

TEST_P(LoginServiceTest, SuccessMarksTheOperatorOnlineAndWritesTheJournal)
{
    // Padded name and password still succeed, so both are trimmed before checking.
    ASSERT_EQ(refusal(u" 管理员 "_s, u" admin "_s), QString());
    EXPECT_EQ(cl::CurrentOperator::id(), u"WK888"_s);
    EXPECT_EQ(cl::CurrentOperator::name(), u"管理员"_s);
    QSqlQuery row = db().exec(u"SELECT online, localip FROM worker WHERE workerid = 'WK888'"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), u"在线"_s);
    // Every address, the last one included, is followed by CRLF.
    EXPECT_EQ(row.value(1).toString(), u"192.168.1.23\r\n10.0.0.7\r\n"_s);
    // A login writes one row to each journal table: journal_st with its Chinese column names and
    // journal with operateid.
    EXPECT_EQ(db().scalar(u"SELECT 明细 FROM journal_st WHERE 模块 = '用户登录'"_s).toString(),
              u"用户：管理员"_s);
    EXPECT_EQ(db().scalar(u"SELECT operateid FROM journal WHERE modul = '用户登录'"_s).toString(),
              u"WK888"_s);
    row.finish();

    // markOffline clears the online flag and the address list but writes no journal row; only
    // recordExit adds the exit entry.
    login->markOffline();
    row = db().exec(u"SELECT online, localip FROM worker WHERE workerid = 'WK888'"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), u"离线"_s);
    EXPECT_EQ(row.value(1).toString(), QString());
    row.finish();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = '用户退出系统'"_s).toInt(), 0);
    login->recordExit();
    EXPECT_EQ(db().scalar(u"SELECT describes FROM journal WHERE modul = '用户退出系统'"_s).toString(),
              u"用户：管理员"_s);
}

// Checking a password is slow on purpose; it must not keep other workstations from writing.
TEST_P(LoginServiceTest, PasswordIsCheckedWithoutTakingTheWriteLock)
{
    // The second connection holds an exclusive lock on worker without committing. The refusal must
    // still arrive, so the password is checked without waiting on that lock; the rollback then
    // releases it.
    std::unique_ptr<cl::Database> other = scratch().connect(u"other-workstation"_s);
    cl::UnitOfWork holding(*other);
    holding.lockTableExclusive(u"worker"_s);
    other->execute(u"UPDATE worker SET online = '在线' WHERE workerid = 'WK888'"_s);

    EXPECT_EQ(refusal(u"管理员"_s, u"wrong"_s), u"密码错误，请重新输入！"_s);
    holding.rollback();
}

// The operator becomes the current operator only once his login is committed.
TEST_P(LoginServiceTest, LoginThatCannotBeWrittenLeavesNobodyLoggedIn)
{
    // With the journal table renamed, the login's journal write fails and logIn throws DbError. No
    // current operator and no online mark remain afterwards.
    db().execute(u"ALTER TABLE journal RENAME TO journal_elsewhere"_s);
    EXPECT_THROW(login->logIn(u"管理员"_s, u"admin"_s), cl::DbError);
    EXPECT_TRUE(cl::CurrentOperator::id().isEmpty());
    EXPECT_NE(db().scalar(u"SELECT online FROM worker WHERE workerid = 'WK888'"_s).toString(), u"在线"_s);

    // Leaving the program then records nobody's exit.
    db().execute(u"ALTER TABLE journal_elsewhere RENAME TO journal"_s);
    // After the failed login there is no current operator, so even with the table restored neither
    // call writes a journal row.
    login->markOffline();
    login->recordExit();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal"_s).toInt(), 0);
}

TEST_P(LoginServiceTest, DepartmentsAndTheirLiveOperators)
{
    addWorker(u"YG1"_s, u"小王"_s, u"前台"_s, u"1"_s);
    addWorker(u"YG2"_s, u"小李"_s, u"前台"_s, u"1"_s, u"正常"_s, u"√"_s);
    // A base row with a department adds to the list, while one with only carbrand adds nothing;
    // 前台, found in both worker and base, appears once.
    db().execute(u"INSERT INTO base (id, department) VALUES ('BASE1', '前台')"_s);
    db().execute(u"INSERT INTO base (id, carbrand) VALUES ('BASE2', '大众')"_s);
    QStringList departments = login->departments();
    // Sorted before comparing, since only the set of departments is checked.
    departments.sort();
    EXPECT_EQ(departments, (QStringList{u"前台"_s, u"系统管理"_s}));
    // The department name is trimmed, and the voided worker in 前台 is left out of the operators.
    EXPECT_EQ(login->operatorsOf(u" 前台 "_s), QStringList{u"小王"_s});
    EXPECT_EQ(login->operatorsOf(u"系统管理"_s), QStringList{u"管理员"_s});
}

TEST_P(LoginServiceTest, OldPasswordFormLogsInOnceAndIsReplaced)
{
    // Stores the administrator's password in the old cipher form under kKey. After one successful
    // login, the stored value must have become a password hash.
    db().execute(u"UPDATE worker SET pwd = ? WHERE workerid = 'WK888'"_s,
                 {cl::storedCipherForm(u"888"_s, kKey)});
    ASSERT_EQ(refusal(u"管理员"_s, u"888"_s), QString());
    EXPECT_TRUE(
        cl::isPasswordHash(db().scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString()));
}

TEST_P(LoginServiceTest, ChangingOnesOwnPassword)
{
    ASSERT_EQ(refusal(u"管理员"_s, u"admin"_s), QString());
    using C = cl::LoginService::PasswordChange;
    struct Case {
        QString oldPassword, newPassword, confirmation;
        C kind;
        QString message;
    };
    // 65 characters is one past the 64-character limit named in the message.
    const QString tooLong(65, u'x');
    // An empty new password is a BreaksRule reporting 0 characters, not a separate kind.
    const Case refusals[] = {
        {u"nope"_s, u"newpass"_s, u"newpass"_s, C::WrongOldPassword, u"原密码错误，请重新输入"_s},
        {u"admin"_s, u"newpass"_s, u"newpasz"_s, C::Mismatch, u"两次密码不同，请重新输入"_s},
        {u"admin"_s, u"new"_s, u"new"_s, C::BreaksRule, u"密码须为6到64个字符，现在是3个字符。"_s},
        {u"admin"_s, QString(), QString(), C::BreaksRule, u"密码须为6到64个字符，现在是0个字符。"_s},
        {u"admin"_s, tooLong, tooLong, C::BreaksRule, u"密码须为6到64个字符，现在是65个字符。"_s},
    };
    for (const Case& c : refusals) {
        const auto result = login->changeOwnPassword(c.oldPassword, c.newPassword, c.confirmation);
        EXPECT_EQ(result.kind, c.kind) << c.message.toStdString();
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(refusal(u"管理员"_s, u"admin"_s), QString()); // unchanged so far

    // The new password is trimmed: " newpass " matches "newpass", later logs in as "newpass", and
    // adds exactly one 密码修改 journal row.
    const auto changed = login->changeOwnPassword(u"admin"_s, u" newpass "_s, u"newpass"_s);
    EXPECT_EQ(changed.kind, C::Changed);
    EXPECT_EQ(changed.message, u"密码修改成功！"_s);
    EXPECT_EQ(refusal(u"管理员"_s, u"admin"_s), u"密码错误，请重新输入！"_s);
    EXPECT_EQ(refusal(u"管理员"_s, u"newpass"_s), QString());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = '密码修改'"_s).toInt(), 1);
}

// Instantiates the parameterised tests once for each database backend.
CL_INSTANTIATE_FOR_BACKENDS(LoginServiceTest);

} // namespace
