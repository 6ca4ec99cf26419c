/*
 * Tests the backup and restore window against a scratch database, once for each backend. SetUp
 * gives the database a probe table holding one row, writes a cl.ini naming it, and builds the
 * window. The window's prompter writes every message and question into `told`. Its questions take
 * their answers from `answers`, front first. Both file choosers always return "typed-backup" in a
 * temporary folder. Each test drives backup() and restore() and then checks the recorded texts and
 * the probe row count. TearDown drops any database a test created, on PostgreSQL only.
 */
#include "common/cl_ini.h"
#include "common/server_catalog.h"
#include "dbrestore/tfrm_dbrestore.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cl::test {

namespace {

// The backup and restore window on a workstation whose cl.ini names the scratch database.
class RestoreWindowTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // Without a reachable PostgreSQL test server the PostgreSQL run is skipped rather than
        // failed.
        if (skipWithoutServer(GetParam())) GTEST_SKIP() << "no PostgreSQL test server";
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        {
            // The setup connection is released at the closing brace, before the window is built.
            auto db = scratch_->connect(u"setup"_s);
            createNewDatabase(*db, u"admin-secret-1"_s);
            // The probe table starts with exactly one row, so a count of 1 means the state saved
            // by the backup.
            db->execute(u"CREATE TABLE probe (id INTEGER)"_s);
            db->execute(u"INSERT INTO probe VALUES (1)"_s);
        }
        ClIni ini = ClIni::load(scratch_->programDir());
        ini.setConnection(scratch_->settings());
        ASSERT_TRUE(ini.save());
        Prompter prompter;
        prompter.inform = [this](const QString&, const QString& text) { told << text; };
        // Only the first line of a warning is kept, so tests can compare headlines without the
        // detail that follows them.
        prompter.warn = [this](const QString&, const QString& text) { told << text.section(u'\n', 0, 0); };
        prompter.ask = [this](const QString&, const QString& question) {
            told << question;
            // Once `answers` runs out every question is answered yes; {true, false} means yes to
            // the first question and no to the second.
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        // The window is built only after cl.ini is saved, so it opens on the scratch database's
        // settings.
        window = std::make_unique<Tfrm_dbrestore>(scratch_->programDir(), prompter);
        // The dialogs propose one name; the operator types another, which is the one used.
        window->setFileChoosers(
            [this](QWidget*, const QString& proposed) {
                // Only the backup chooser records what it proposed; whatever the proposal, the
                // typed name is returned.
                proposals << proposed;
                return QDir(files_.path()).filePath(u"typed-backup"_s);
            },
            [this](QWidget*, const QString&) { return QDir(files_.path()).filePath(u"typed-backup"_s); });
    }
    void TearDown() override
    {
        window.reset();
        // created_ is set only by the test that restores into a new database.
        if (!created_.isEmpty() && GetParam() == Backend::Postgres) {
            ConnectionSettings maintenance = scratch_->settings();
            // The drop runs from the maintenance database, because PostgreSQL cannot drop the
            // database a session is connected to; WITH (FORCE) ends any sessions still using it.
            maintenance.databaseName = u"postgres"_s;
            Database server(maintenance, {}, u"cleanup"_s);
            server.execute(u"DROP DATABASE IF EXISTS "_s + SqlDialect::quoted(created_) + u" WITH (FORCE)"_s);
        }
    }

    QLineEdit* field(const QString& name) { return window->findChild<QLineEdit*>(name); }
    // Counts the probe rows in the named database on the same server, which tells whether a
    // restore put back the one-row state.
    int probeRows(const QString& databaseName)
    {
        ConnectionSettings s = scratch_->settings();
        s.databaseName = databaseName;
        Database db(s, scratch_->programDir(), u"probe-rows"_s);
        return db.scalar(u"SELECT COUNT(*) FROM probe"_s).toInt();
    }

    std::unique_ptr<ScratchDatabase> scratch_;
    QTemporaryDir files_;
    QStringList told;
    QStringList proposals;
    QList<bool> answers;
    QString created_;
    std::unique_ptr<Tfrm_dbrestore> window;
};

TEST_P(RestoreWindowTest, BacksUpToTheTypedFileAndRestoresInPlaceAfterTwoQuestions)
{
    EXPECT_EQ(field(u"password"_s)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field(u"backupDatabase"_s)->text(), scratch_->settings().databaseName);
    window->chooseBackupFile();
    // The proposed file name begins with the database name followed by today's date as eight
    // digits.
    EXPECT_TRUE(proposals.value(0).startsWith(scratch_->settings().databaseName +
                                              QDate::currentDate().toString(u"yyyyMMdd"_s)));
    // The backup runs on a worker: the window keeps serving its events (and painting) meanwhile.
    bool servedMeanwhile = false;
    // A zero-delay timer fires only if the event loop runs, so it can fire only while backup() is
    // still working.
    QTimer::singleShot(0, window.get(), [&servedMeanwhile] { servedMeanwhile = true; });
    ASSERT_TRUE(window->backup()) << told.join(u" | "_s).toStdString();
    EXPECT_TRUE(servedMeanwhile);
    // A successful backup tells exactly one message and asks nothing.
    EXPECT_EQ(told, QStringList{u"备份数据库成功"_s});
    EXPECT_TRUE(QFile::exists(QDir(files_.path()).filePath(u"typed-backup"_s)));

    {
        auto db = scratch_->connect(u"change"_s);
        // A second row is added after the backup, so the database now has 2 rows and a real
        // restore brings it back to 1.
        db->execute(u"INSERT INTO probe VALUES (2)"_s);
    }
    // No at the second question: nothing happens.
    told.clear();
    // The first question is answered yes and the overwrite question no, so restore() returns false
    // and the count stays at 2.
    answers = {true, false};
    window->chooseRestoreFile();
    EXPECT_FALSE(window->restore());
    EXPECT_EQ(told, (QStringList{u"确定要还原数据库吗？"_s,
                                 u"数据库已经存在，如果还原将全部覆盖！确定要还原数据库吗？"_s}));
    EXPECT_EQ(probeRows(scratch_->settings().databaseName), 2);

    told.clear();
    // With no answers queued, both questions get yes.
    answers.clear();
    ASSERT_TRUE(window->restore()) << told.join(u" | "_s).toStdString();
    EXPECT_EQ(told, (QStringList{u"确定要还原数据库吗？"_s,
                                 u"数据库已经存在，如果还原将全部覆盖！确定要还原数据库吗？"_s,
                                 u"还原数据库执行成功"_s}));
    EXPECT_EQ(probeRows(scratch_->settings().databaseName), 1);
}

TEST_P(RestoreWindowTest, RestoresTheTypedFileIntoANewDatabaseAndRefusesABadFile)
{
    window->chooseBackupFile();
    ASSERT_TRUE(window->backup());
    // The field holds what the operator typed last, not what the dialog returned before.
    const QString copy = QDir(files_.path()).filePath(u"renamed-by-hand"_s);
    // Renaming the file proves that the restore takes the path now in the field, since the path
    // the dialog returned no longer exists.
    ASSERT_TRUE(QFile::rename(QDir(files_.path()).filePath(u"typed-backup"_s), copy));
    field(u"restoreFile"_s)->setText(QDir::toNativeSeparators(copy));
    // A random name keeps runs that share a server from colliding, and TearDown drops it
    // afterwards.
    created_ = u"restored_%1"_s.arg(QRandomGenerator::global()->generate());
    field(u"restoreDatabase"_s)->setText(created_);
    told.clear();
    ASSERT_TRUE(window->restore()) << told.join(u" | "_s).toStdString();
    // A new database: one question only.
    EXPECT_EQ(told, (QStringList{u"确定要还原数据库吗？"_s, u"还原数据库执行成功"_s}));
    EXPECT_EQ(probeRows(created_), 1);

    // A text file under a backup's name is refused, and no database is made for it.
    const QString bad = QDir(files_.path()).filePath(u"not-a-backup"_s);
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    field(u"restoreFile"_s)->setText(bad);
    field(u"restoreDatabase"_s)->setText(u"never_made"_s);
    told.clear();
    EXPECT_FALSE(window->restore());
    // The file is refused after the first question, and no second question is asked because the
    // target does not exist yet.
    EXPECT_EQ(told, (QStringList{u"确定要还原数据库吗？"_s, u"所选文件不是本系统的数据库备份文件"_s}));
    ConnectionSettings neverMade = scratch_->settings();
    neverMade.databaseName = u"never_made"_s;
    // The refusal comes before any database is created, so the target name stays absent from the
    // server.
    EXPECT_FALSE(ServerCatalog::databaseExists(neverMade, scratch_->programDir()));

    // A name that is no plain name never reaches the server.
    field(u"restoreFile"_s)->setText(copy);
    // A name with spaces and a semicolon is refused before the server sees it, and the refusal
    // message begins by quoting the name.
    field(u"restoreDatabase"_s)->setText(u"x; DROP DATABASE postgres"_s);
    told.clear();
    EXPECT_FALSE(window->restore());
    // Two texts: the confirmation question and then the refusal.
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].startsWith(u"数据库名称“"_s)) << told[1].toStdString();
}

// Runs every test of the fixture once for each backend.
CL_INSTANTIATE_FOR_BACKENDS(RestoreWindowTest);

} // namespace

} // namespace cl::test
