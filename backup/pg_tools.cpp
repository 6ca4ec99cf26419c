#include "backup/pg_tools.h"

#include "backup/backup_error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace cl::pg_tools {

namespace {

constexpr int kToolTimeoutMs = 6 * 60 * 60 * 1000; // a large database on a slow network

// A password file line matches any server; '\' and ':' are escaped as the file format asks.
QByteArray passwordLine(const QString& password)
{
    QString escaped = password;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u":"_s, u"\\:"_s);
    return "*:*:*:*:" + escaped.toUtf8() + '\n';
}

class ToolRun {
public:
    explicit ToolRun(const ConnectionSettings& settings)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const QString& name : {u"PGPASSWORD"_s, u"PGSERVICE"_s, u"PGSERVICEFILE"_s, u"PGOPTIONS"_s})
            environment_.remove(name);
        environment_.insert(u"PGHOST"_s, settings.host());
        if (settings.port() > 0) environment_.insert(u"PGPORT"_s, QString::number(settings.port()));
        environment_.insert(u"PGUSER"_s, settings.userName);
        environment_.insert(u"PGDATABASE"_s, settings.databaseName.trimmed());
        environment_.insert(u"PGCONNECT_TIMEOUT"_s, u"10"_s);
        environment_.insert(u"PGCLIENTENCODING"_s, u"UTF8"_s);
        // The folder is the owner's only; the file is restricted before the password is written.
        QFile file(QDir(folder_.path()).filePath(u"pgpass"_s));
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(passwordLine(settings.password)) < 0)
            throw BackupError(u"无法写入临时密码文件"_s, file.errorString());
        file.close();
        environment_.insert(u"PGPASSFILE"_s, file.fileName());
    }

    // Runs the tool; returns its standard output, throws with its messages when it fails.
    QByteArray run(const QString& program, const QStringList& arguments, const QString& failure)
    {
        QProcess process;
        process.setProcessEnvironment(environment_);
        // The tool ends with this process: a killed backup leaves no writer behind.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(program, arguments);
        if (!process.waitForStarted(30000))
            throw BackupError(failure, u"无法启动 %1（请安装 PostgreSQL 客户端程序）"_s.arg(program));
        process.closeWriteChannel();
        if (!process.waitForFinished(kToolTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            throw BackupError(failure, u"%1 超时"_s.arg(program));
        }
        const QByteArray output = process.readAllStandardOutput();
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw BackupError(failure, errors.isEmpty() ? u"%1 失败"_s.arg(program) : errors);
        return output;
    }

private:
    QTemporaryDir folder_;
    QProcessEnvironment environment_;
};

// File names go after "--file=", so a name that begins with "-" is never read as an option.
QString fileArgument(const QString& file)
{
    return u"--file="_s + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

} // namespace

void dump(const ConnectionSettings& settings, const QString& file)
{
    ToolRun run(settings);
    run.run(u"pg_dump"_s, {u"--format=custom"_s, u"--no-password"_s, fileArgument(file)},
            u"数据库备份失败"_s);
}

QStringList list(const QString& file)
{
    ConnectionSettings none;
    ToolRun run(none);
    const QByteArray output =
        run.run(u"pg_restore"_s, {u"--list"_s, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())},
                u"备份文件无法读取"_s);
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

void restore(const ConnectionSettings& settings, const QString& database, const QString& file)
{
    ToolRun run(settings);
    run.run(u"pg_restore"_s,
            {u"--no-password"_s, u"--no-owner"_s, u"--no-privileges"_s, u"--exit-on-error"_s,
             u"--single-transaction"_s, u"--dbname="_s + database,
             QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())},
            u"数据库还原失败"_s);
}

} // namespace cl::pg_tools
