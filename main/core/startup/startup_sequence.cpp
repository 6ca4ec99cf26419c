/*
 * Runs the main program's start-up steps: the single-instance guard, loading the ini and sector
 * settings, opening or creating the database, clock synchronisation, launching an updater beside
 * the program, and the schema upgrade. run() stops at the first result that is not Ready. The
 * opened database stays in db_ until takeDatabase() hands it over. Messages, questions and program
 * launches go through StartupUi and ProgramStarter, so the sequence needs no windows of its own.
 * connect() deletes a SQLite file it made itself on every path that fails.
 */
#include "main/core/startup/startup_sequence.h"

#include "common/program_clock.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/schema_upgrade.h"
#include "main/core/security/password_rule.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kConnectionHeadline = u"数据库连接错误！"_s;
const QString kConnectionDetail = u"您没有正确连接数据库或没有安装SQL2000数据库！如你已经安装sql2000数据库请"
                                  u"在下面弹出的窗口中设置正确的服务器名和用户名"
                                  u"及密码！并重新打开软件，如还有问题请联系软件开发商！"_s;

// Removes an SQLite file with the journal files SQLite keeps beside it.
void removeSqliteFile(const QString& file)
{
    // The empty suffix removes the database file itself; the others are SQLite's write-ahead,
    // shared-memory and rollback journal files. Files that are missing are simply not removed.
    for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(file + suffix);
}

// A program beside the main program, if it is there and may be run.
QString siblingProgram(const QString& programDir, const QString& name)
{
    const QFileInfo file(QDir(programDir).filePath(name));
    // Yields an empty string when the name is missing, is a folder or cannot be run. Callers start
    // the program only when the result is non-empty.
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

QString StartupSequence::applicationTitle()
{
    return u"汽修汽配管理软件"_s;
}

// guard_ reads options_.lockDir from the moved-in member. This works because options_ is declared
// before guard_ and so is initialised first.
StartupSequence::StartupSequence(StartupOptions options, StartupUi& ui, ProgramStarter& starter)
    : options_(std::move(options))
    , ui_(ui)
    , starter_(starter)
    , guard_(options_.lockDir, applicationTitle())
{}

StartupResult StartupSequence::run()
{
    // A second running copy stops here, before any settings are read or any database is opened.
    if (!guard_.tryAcquire()) {
        ui_.showNotice(u"程序已经运行!"_s);
        return StartupResult::AlreadyRunning;
    }
    ini_ = ClIni::load(options_.programDir);
    sectors_ = SectorSettings::load(options_.programDir);
    // Any result other than Ready is returned as it is. The clock, updater and schema steps all
    // rely on db_, which is only set when the result is Ready.
    if (const StartupResult result = connect(); result != StartupResult::Ready) return result;
    synchroniseClock();
    startExternalUpdater();
    upgradeSchema();
    return StartupResult::Ready;
}

StartupResult StartupSequence::connect()
{
    const ConnectionSettings settings = ini_.connection();
    const bool sqlite = settings.backend == Backend::Sqlite;
    const QString sqliteFile = sqlite ? settings.sqliteFile(options_.programDir) : QString();
    // Only a file this start made may be removed again; an existing one belongs to someone.
    const bool createdHere = sqlite && !QFileInfo::exists(sqliteFile);
    // Releases the database before deleting the file it may have made, then passes the given
    // result through.
    const auto giveUp = [&](StartupResult result) {
        db_.reset();
        if (createdHere) removeSqliteFile(sqliteFile);
        return result;
    };
    try {
        // The embedded database is created on first start; a server database must exist.
        db_ = std::make_unique<Database>(settings, options_.programDir, options_.connectionName,
                                         sqlite ? Database::Open::CreateIfMissing
                                                : Database::Open::ExistingOnly);
        if (isEmptyDatabase(*db_)) {
            QString password = options_.adminPassword;
            // A password made only of spaces counts as not given, so the administrator is asked
            // instead.
            if (password.trimmed().isEmpty()) {
                const std::optional<QString> asked = ui_.askAdministratorPassword();
                if (!asked) return giveUp(StartupResult::Cancelled);
                password = *asked;
            }
            // The rule applies to both the command-line password and the one that was asked for.
            if (const std::optional<QString> violation = passwordRuleViolation(password)) {
                ui_.showSystemMessage(u"管理员密码不符合要求！"_s, *violation);
                return giveUp(StartupResult::Cancelled);
            }
            try {
                createNewDatabase(*db_, password);
            } catch (const DbError& error) {
                // The database answers but cannot be set up: say why instead of blaming the connection.
                ui_.showSystemMessage(u"数据库建立失败！"_s, error.message() + u'\n' + error.detail());
                return giveUp(StartupResult::ConnectionFailed);
            }
        }
        return StartupResult::Ready;
    } catch (const DbError&) {
        // Called here only for its cleanup; its return value is dropped, and the dblink helper is
        // offered afterwards if it exists.
        giveUp(StartupResult::ConnectionFailed);
        ui_.showSystemMessage(kConnectionHeadline, kConnectionDetail);
        const QString dblink = siblingProgram(options_.programDir, u"dblink"_s);
        if (!dblink.isEmpty()) starter_.startDetached(dblink, {});
        return StartupResult::ConnectionFailed;
    }
}

void StartupSequence::synchroniseClock()
{
    try {
        const QDateTime local = QDateTime::currentDateTime();
        ProgramClock::adoptServerTime(db_->serverTime(), local);
    } catch (const DbError&) {
        // Without the server's time the computer's own clock serves.
        ProgramClock::setOffsetMs(0);
    }
}

void StartupSequence::startExternalUpdater()
{
    const QString updater = siblingProgram(options_.programDir, u"update"_s);
    if (!updater.isEmpty()) starter_.startDetached(updater, {});
}

void StartupSequence::upgradeSchema()
{
    const SchemaUpgradeOutcome outcome = cl::upgradeSchema(*db_, ini_);
    // A failed upgrade is shown but does not stop the start: run() still returns Ready.
    if (!outcome.error.isEmpty()) ui_.showSystemMessage(u"数据库升级错误"_s, outcome.error);
}

} // namespace cl
