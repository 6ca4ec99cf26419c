/*
 * Drives the database setup window of a workstation with no settings file yet, on each backend.
 * Hooks replace the dialogs: messages are recorded in told (only their first line), questions are
 * recorded and answered yes, the admin password prompt returns a fixed value, and launches are
 * recorded in started. SetUp picks the backend in the combo box and fills in the server, login,
 * database name and password fields. Tests then call testConnection, createDatabase,
 * upgradeDatabase and offerMainProgram directly, checking messages, enabled buttons and that the
 * settings file appears only after a successful create.
 */
#include "common/cl_ini.h"
#include "common/server_catalog.h"
#include "dblink/database_setup_window.h"
#include "main/core/schema/upgrade_steps.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace cl::test {

namespace {

// The setup window of a fresh workstation (no cl.ini yet) in front of the test server.
class DblinkWindowTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (skipWithoutServer(GetParam())) GTEST_SKIP() << "no PostgreSQL test server";
        database_ = u"shop_%1"_s.arg(QRandomGenerator::global()->generate());
        DatabaseSetupWindow::Hooks hooks;
        // Keeping only the first line lets messages with trailing detail compare equal to their
        // headline.
        hooks.prompter.inform = [this](const QString&, const QString& text) {
            told << text.section(u'\n', 0, 0);
        };
        hooks.prompter.warn = hooks.prompter.inform;
        hooks.prompter.ask = [this](const QString&, const QString& question) {
            told << question;
            // Every question is answered yes, so creating and launching go ahead.
            return true;
        };
        hooks.askAdminPassword = [](QWidget*) { return std::optional<QString>(u"admin-secret-1"_s); };
        hooks.startProgram = [this](const QString& program) {
            started << program;
            return true;
        };
        window = std::make_unique<DatabaseSetupWindow>(dir_.path(), hooks);
        auto* backend = window->findChild<QComboBox*>(u"backend"_s);
        // Backends are found by their enum value, stored as item data in the combo box.
        backend->setCurrentIndex(backend->findData(int(GetParam())));
        if (GetParam() == Backend::Postgres) {
            const auto server = PostgresServer::fromEnvironment();
            field(u"edt_ServerName"_s)->setText(u"%1,%2"_s.arg(server->socketDir).arg(server->port));
            field(u"edt_ConnUser"_s)->setText(server->user);
        }
        field(u"edt_DBName"_s)->setText(database_);
        field(u"edt_Pwd"_s)->setText(u"typed-password"_s);
    }
    void TearDown() override
    {
        // The window is destroyed first, so its connections are closed before the database is
        // dropped.
        window.reset();
        if (GetParam() == Backend::Postgres && !IsSkipped()) {
            ConnectionSettings maintenance;
            const auto server = PostgresServer::fromEnvironment();
            maintenance.serverName = u"%1,%2"_s.arg(server->socketDir).arg(server->port);
            maintenance.userName = server->user;
            maintenance.databaseName = u"postgres"_s;
            Database db(maintenance, {}, u"cleanup"_s);
            db.execute(u"DROP DATABASE IF EXISTS "_s + SqlDialect::quoted(database_) + u" WITH (FORCE)"_s);
        }
    }

    QLineEdit* field(const QString& name) { return window->findChild<QLineEdit*>(name); }
    QPushButton* button(const QString& name) { return window->findChild<QPushButton*>(name); }
    bool iniWritten() const { return QFile::exists(ClIni::pathIn(dir_.path())); }

    QTemporaryDir dir_;
    QString database_;
    QStringList told;
    QStringList started;
    std::unique_ptr<DatabaseSetupWindow> window;
};

TEST_P(DblinkWindowTest, TestCreateAndUpgradeWriteTheSettingsOnlyAfterSuccess)
{
    EXPECT_EQ(field(u"edt_Pwd"_s)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field(u"edt_ConnUser"_s)->isEnabled());
    // Ctrl+F8 unlocks the login field.
    QTest::keyClick(window.get(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(field(u"edt_ConnUser"_s)->isEnabled());
    EXPECT_FALSE(button(u"create"_s)->isEnabled());

    // The database does not exist yet: the test succeeds, offers to create, writes nothing.
    EXPECT_TRUE(window->testConnection());
    EXPECT_EQ(told.value(0), u"测试连接成功"_s);
    EXPECT_TRUE(button(u"create"_s)->isEnabled());
    EXPECT_FALSE(button(u"upgrade"_s)->isEnabled());
    EXPECT_FALSE(iniWritten());

    told.clear();
    ASSERT_TRUE(window->createDatabase()) << told.join(u" | "_s).toStdString();
    EXPECT_EQ(told, QStringList{u"创建数据库成功!"_s});
    ASSERT_TRUE(iniWritten());
    const ClIni ini = ClIni::load(dir_.path());
    EXPECT_EQ(ini.connection().databaseName, database_);
    EXPECT_EQ(ini.connection().backend, GetParam());
    // The settings record the current schema version after a create.
    EXPECT_EQ(ini.schemaVersionText(), QString::number(kCurrentSchemaVersion));
    if (GetParam() == Backend::Postgres) {
        EXPECT_EQ(ini.connection().password, u"typed-password"_s);
        // The saved file holds the typed password, so it must not be readable by group or others.
        EXPECT_FALSE(QFile(ini.path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    // A second creation is refused as "exists", found by asking, not by a failure.
    told.clear();
    EXPECT_FALSE(window->createDatabase());
    EXPECT_EQ(told, QStringList{u"数据库已经存在!"_s});
    told.clear();
    EXPECT_TRUE(window->testConnection());
    EXPECT_TRUE(button(u"upgrade"_s)->isEnabled());
    EXPECT_TRUE(window->upgradeDatabase());
    // Only the last message is checked: it reports the schema as current, with its version number.
    EXPECT_EQ(told.last(), u"数据库已是最新版本（%1）"_s.arg(kCurrentSchemaVersion));

    told.clear();
    // With the question answered yes, the program file in the program directory is launched.
    window->offerMainProgram();
    EXPECT_EQ(told, QStringList{u"现在是否要运行澄岚汽修汽配管理软件？"_s});
    EXPECT_EQ(started, QStringList{QDir(dir_.path()).filePath(u"澄岚汽修汽配管理软件"_s)});
}

TEST_P(DblinkWindowTest, AFailedTestOrABadNameLeavesTheSettingsAlone)
{
    if (GetParam() == Backend::Postgres) {
        // A socket folder that does not exist makes the connection test fail and keeps create
        // disabled.
        field(u"edt_ServerName"_s)->setText(u"/nonexistent-socket-folder,5"_s);
        EXPECT_FALSE(window->testConnection());
        EXPECT_EQ(told, QStringList{u"测试连接失败,请重新测试或选用其他的服务器"_s});
        EXPECT_FALSE(button(u"create"_s)->isEnabled());
    }
    told.clear();
    // A name containing a quote and a semicolon is refused with one message that starts with the
    // create-failed headline.
    field(u"edt_DBName"_s)->setText(u"shop\"; DROP TABLE x"_s);
    EXPECT_FALSE(window->createDatabase());
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(told.value(0).startsWith(u"创建数据库失败!"_s)) << told.value(0).toStdString();
    field(u"edt_DBName"_s)->clear();
    told.clear();
    // An empty name gets its own message, and none of these failures wrote settings.
    EXPECT_FALSE(window->createDatabase());
    EXPECT_EQ(told, QStringList{u"您必需输入要创建的数据库名称！"_s});
    EXPECT_FALSE(iniWritten());
}

CL_INSTANTIATE_FOR_BACKENDS(DblinkWindowTest);

// Choosing PostgreSQL shows the stored login when there is one, and otherwise proposes postgres.
TEST(DblinkWindowLogin, ChoosingTheServerProposesItsUsualLoginAndKeepsAStoredOne)
{
    const struct {
        QString storedLogin, shown;
    } cases[] = {{QString(), u"postgres"_s}, {u"shopadmin"_s, u"shopadmin"_s}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ClIni ini = ClIni::load(dir.path());
        ConnectionSettings stored;
        stored.backend = Backend::Sqlite;
        stored.databaseName = u"shop"_s;
        stored.userName = c.storedLogin;
        ini.setConnection(stored);
        ini.save();
        // Empty hooks suffice, because only the backend choice is made and no prompts are
        // expected.
        DatabaseSetupWindow window(dir.path(), DatabaseSetupWindow::Hooks{});
        auto* backend = window.findChild<QComboBox*>(u"backend"_s);
        backend->setCurrentIndex(backend->findData(int(Backend::Postgres)));
        EXPECT_EQ(window.findChild<QLineEdit*>(u"edt_ConnUser"_s)->text(), c.shown);
    }
}

} // namespace

} // namespace cl::test
