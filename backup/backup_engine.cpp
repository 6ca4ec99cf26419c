/*
 * Makes and restores whole-database backups for SQLite and PostgreSQL by writing first, verifying
 * next and swapping last. A backup is produced under a hidden temporary name and checked by
 * checkBackupFile(). Only then is it renamed to its final name, and rotation deletes older files
 * only after that rename. A restore checks the file, builds a verified copy beside the target (a
 * file for SQLite, a staging database for PostgreSQL) and only then swaps it in. TemporaryFile
 * deletes a half-made file when anything throws, and each refusal is a BackupError.
 */
#include "backup/backup_engine.h"

#include "backup/backup_error.h"
#include "backup/pg_tools.h"
#include "backup/sqlite_copy.h"
#include "common/database.h"
#include "common/database_name.h"
#include "common/schema_catalog.h"
#include "common/server_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every database of this system has it from its first day.
const QString kSystemTable = u"schema_version"_s;
// Shared message for any file not recognised as this system's backup: wrong leading bytes, or no
// schema_version table.
const QString kForeignFile = u"所选文件不是本系统的数据库备份文件"_s;

// Each public entry point below calls this first, so the trimmed name they build paths and SQL
// from has already passed databaseNameProblem.
void checkName(const ConnectionSettings& settings)
{
    if (const auto problem = databaseNameProblem(settings.databaseName.trimmed(), settings.backend))
        throw BackupError(*problem);
}

// Removes a file when the scope ends unless it was released (renamed into place).
class TemporaryFile {
public:
    explicit TemporaryFile(QString path)
        : path_(std::move(path))
    {}
    // An empty path means the file was released; a failed remove is ignored.
    ~TemporaryFile()
    {
        if (!path_.isEmpty()) QFile::remove(path_);
    }
    const QString& path() const { return path_; }
    // Callers release once the file has been renamed to its final name, so the destructor's remove
    // is skipped.
    void release() { path_.clear(); }

private:
    QString path_;
};

// SQLite is copied file to file from the path sqliteFile resolves; PostgreSQL is written by
// pg_dump.
void makeBackupFile(const ConnectionSettings& settings, const QString& programDir, const QString& file)
{
    if (settings.backend == Backend::Sqlite) {
        const QString source = settings.sqliteFile(programDir);
        if (!QFileInfo::exists(source)) throw BackupError(u"数据库文件不存在"_s, source);
        sqlite_copy::copyDatabase(source, file);
    } else {
        pg_tools::dump(settings, file);
    }
}

// std::rename is used rather than QFile::rename, which refuses to overwrite an existing file.
void renameIntoPlace(const QString& from, const QString& to)
{
    // rename() replaces atomically, so a reader never sees half a file under the final name.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw BackupError(u"备份文件无法改名"_s, QDir::toNativeSeparators(to));
}

// At most twelve decimal digits (value mod 10^12); with a 30-character prefix and "_restore_" a
// staging name stays within 51 characters.
QString randomSuffix()
{
    return QString::number(QRandomGenerator::global()->generate64() % 1000000000000ULL);
}

void restoreSqlite(const ConnectionSettings& settings, const QString& programDir, const QString& file,
                   RestoreTarget target)
{
    const QString destination = settings.sqliteFile(programDir);
    // Existence is read once and decides both the CreateNew/ReplaceExisting refusal and, further
    // down, whether to replace or rename.
    const bool exists = QFileInfo::exists(destination);
    if (target == RestoreTarget::CreateNew && exists)
        throw BackupError(u"数据库已经存在，不能作为新数据库还原"_s, QDir::toNativeSeparators(destination));
    if (target == RestoreTarget::ReplaceExisting && !exists)
        throw BackupError(u"要还原的数据库不存在"_s, QDir::toNativeSeparators(destination));
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder)) throw BackupError(u"无法创建数据目录"_s, folder);

    // A copy beside the destination, checked again before anything of the destination changes;
    // the copies of restores killed half-way go first.
    const QString fileName = QFileInfo(destination).fileName();
    backup_files::removeAbandoned(folder, fileName);
    TemporaryFile copy(backup_files::temporaryPath(folder, fileName));
    sqlite_copy::copyDatabase(file, copy.path());
    if (const QString problem = sqlite_copy::integrityProblem(copy.path()); !problem.isEmpty())
        throw BackupError(u"备份文件已损坏"_s, problem);
    if (exists) {
        // An existing database is overwritten through replaceDatabase; the copy stays under its
        // temporary name and TemporaryFile deletes it.
        sqlite_copy::replaceDatabase(copy.path(), destination);
    } else {
        // With no database yet, the verified copy becomes it by rename, and release() keeps the
        // destructor from touching the new name.
        renameIntoPlace(copy.path(), destination);
        copy.release();
    }
}

// Connects to the server's postgres database, because PostgreSQL cannot create, rename or drop the
// database a session is connected to; the random suffix makes the third argument distinct per
// call.
std::unique_ptr<Database> maintenanceConnection(const ConnectionSettings& settings)
{
    ConnectionSettings maintenance = settings;
    maintenance.databaseName = u"postgres"_s;
    return std::make_unique<Database>(maintenance, QString(), u"restore-maintenance-"_s + randomSuffix());
}

void restorePostgres(const ConnectionSettings& settings, const QString& file, RestoreTarget target)
{
    const QString name = settings.databaseName.trimmed();
    std::unique_ptr<Database> server = maintenanceConnection(settings);
    const auto exists = [&server](const QString& database) {
        return server->scalar(ServerCatalog::existsQuery(), {database}).isValid();
    };
    const bool targetExists = exists(name);
    if (target == RestoreTarget::CreateNew && targetExists)
        throw BackupError(u"数据库“%1”已经存在，不能作为新数据库还原"_s.arg(name));
    if (target == RestoreTarget::ReplaceExisting && !targetExists)
        throw BackupError(u"要还原的数据库“%1”不存在"_s.arg(name));

    // Made by this program from a checked name: safe for statements and the tool's options.
    const QString staging = (name.left(30) + u"_restore_"_s + randomSuffix()).toLower();
    // Drawn even when there is no old database; it is used only when targetExists.
    const QString retired = (name.left(30) + u"_old_"_s + randomSuffix()).toLower();
    // TEMPLATE template0 with UTF8 gives an empty database whose encoding does not depend on
    // template1.
    server->execute(u"CREATE DATABASE "_s + SqlDialect::quoted(staging) +
                    u" ENCODING 'UTF8' TEMPLATE template0"_s);
    // Tells the catch below whether staging already carries the target's name and must therefore
    // not be dropped.
    bool swapped = false;
    try {
        pg_tools::restore(settings, staging, file);
        {
            ConnectionSettings stagingSettings = settings;
            stagingSettings.databaseName = staging;
            // Kept in its own block so this connection closes before the renames, since PostgreSQL
            // will not rename a database other sessions are using.
            Database restored(stagingSettings, QString(), u"restore-check-"_s + randomSuffix());
            if (!SchemaCatalog(restored).hasRelation(kSystemTable)) throw BackupError(kForeignFile);
        }
        // Both renames in one transaction: the name points at the old or the new database, never
        // at none. Renaming fails while other programs are connected to the old one.
        server->execute(u"BEGIN"_s);
        try {
            if (targetExists)
                server->execute(u"ALTER DATABASE "_s + SqlDialect::quoted(name) + u" RENAME TO "_s +
                                SqlDialect::quoted(retired));
            server->execute(u"ALTER DATABASE "_s + SqlDialect::quoted(staging) + u" RENAME TO "_s +
                            SqlDialect::quoted(name));
            server->execute(u"COMMIT"_s);
        } catch (const DbError& error) {
            // Any DbError undoes both renames together, so the target name keeps its old database.
            server->execute(u"ROLLBACK"_s);
            throw BackupError(u"数据库正在使用中，无法还原：请先关闭所有连接到该数据库的程序"_s,
                              error.detail());
        }
        swapped = true;
    } catch (...) {
        if (!swapped) {
            try {
                // WITH (FORCE) drops the staging database even if a session is still attached to
                // it.
                server->execute(u"DROP DATABASE IF EXISTS "_s + SqlDialect::quoted(staging) +
                                u" WITH (FORCE)"_s);
            } catch (const DbError&) {
                // The staging database carries a name of its own and harms nothing.
            }
        }
        throw;
    }
    // The old database is dropped only after the swap has committed, so a failed drop leaves data
    // behind rather than losing it.
    if (targetExists) {
        try {
            server->execute(u"DROP DATABASE IF EXISTS "_s + SqlDialect::quoted(retired) + u" WITH (FORCE)"_s);
        } catch (const DbError&) {
            // The restore is done; the old database is only left over under its retired name.
        }
    }
}

} // namespace

BackupOutcome backupDatabaseToFile(const ConnectionSettings& settings, const QString& programDir,
                                   const QString& file)
{
    checkName(settings);
    const QString name = settings.databaseName.trimmed();
    const QFileInfo target(file);
    // A path ending in a separator has an empty fileName and is refused like a blank one.
    if (file.trimmed().isEmpty() || target.fileName().isEmpty()) throw BackupError(u"没有输入备份文件名"_s);
    if (target.isDir()) throw BackupError(u"备份文件名是一个文件夹"_s, QDir::toNativeSeparators(file));
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) throw BackupError(u"无法创建备份文件夹"_s, QDir::toNativeSeparators(folder));
    // Temporary files are named after the database, not the chosen file, so left-overs are found
    // the same way as for scheduled backups.
    backup_files::removeAbandoned(folder, name);

    TemporaryFile written(backup_files::temporaryPath(folder, name));
    makeBackupFile(settings, programDir, written.path());
    // Verifies the temporary file, so a bad backup throws here and is deleted before any existing
    // file with the final name is touched.
    checkBackupFile(settings.backend, written.path());

    BackupOutcome outcome;
    outcome.file = target.absoluteFilePath();
    renameIntoPlace(written.path(), outcome.file);
    written.release();
    // The size is read after the rename, from the final file.
    outcome.bytes = QFileInfo(outcome.file).size();
    return outcome;
}

BackupOutcome backupDatabase(const ConnectionSettings& settings, const QString& programDir,
                             const QString& folder, const QDateTime& now, const RotationPolicy& rotation)
{
    checkName(settings);
    const QString name = settings.databaseName.trimmed();
    if (folder.trimmed().isEmpty()) throw BackupError(u"没有选择备份文件夹"_s);
    // The file name is the database name followed by now as 14 digits (yyyyMMddHHmmss), the form
    // list() recognises.
    BackupOutcome outcome =
        backupDatabaseToFile(settings, programDir, QDir(folder).filePath(backup_files::fileName(name, now)));
    // Only after a good backup: the rotation never leaves fewer good backups than it found.
    for (const BackupFile& old : backup_files::toRemove(backup_files::list(folder, name), rotation)) {
        // The new file is skipped by path so the rotation can never remove it, and only files
        // actually deleted are reported.
        if (old.path != outcome.file && QFile::remove(old.path)) outcome.removed << old.path;
    }
    return outcome;
}

void checkBackupFile(Backend backend, const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile()) throw BackupError(u"备份文件不存在"_s, QDir::toNativeSeparators(file));
    QFile head(file);
    if (!head.open(QIODevice::ReadOnly)) throw BackupError(u"备份文件无法读取"_s, head.errorString());
    // Only 16 bytes are read; SQLite files begin with "SQLite format 3" and pg_dump custom-format
    // files begin with "PGDMP".
    const QByteArray magic = head.read(16);
    head.close();
    if (backend == Backend::Sqlite) {
        if (!magic.startsWith(QByteArrayLiteral("SQLite format 3"))) throw BackupError(kForeignFile);
        // The integrity check runs before the table lookup, so a damaged file is reported as
        // damaged rather than as foreign.
        if (const QString problem = sqlite_copy::integrityProblem(file); !problem.isEmpty())
            throw BackupError(u"备份文件已损坏"_s, problem);
        if (!sqlite_copy::hasTable(file, kSystemTable)) throw BackupError(kForeignFile);
        return;
    }
    if (!magic.startsWith(QByteArrayLiteral("PGDMP"))) throw BackupError(kForeignFile);
    const QStringList contents = pg_tools::list(file);
    // Entries read "id; oid oid TABLE schema name owner".
    static const QRegularExpression systemTable(u" TABLE \\S+ "_s + kSystemTable + u"( |$)"_s);
    const bool hasSystemTable = std::any_of(contents.begin(), contents.end(), [](const QString& line) {
        // Lines starting with ';' are pg_restore's comment lines and are skipped.
        return !line.startsWith(u';') && systemTable.match(line).hasMatch();
    });
    if (!hasSystemTable) throw BackupError(kForeignFile);
}

void restoreDatabase(const ConnectionSettings& settings, const QString& programDir, const QString& file,
                     RestoreTarget target)
{
    checkName(settings);
    // The file is checked before any backend step, so a refused file leaves the database
    // untouched.
    checkBackupFile(settings.backend, file);
    if (settings.backend == Backend::Sqlite)
        restoreSqlite(settings, programDir, file, target);
    else
        restorePostgres(settings, file, target);
}

} // namespace cl
