/*
 * Runs the built programs as child processes, the way an operator or a script would. One test
 * checks that each program prints its --help text with no display available. Others check that
 * dblink and the main program take the administrator password from standard input or from a file.
 * They do this on a copy of the program placed in a temporary folder next to a cl.ini that points
 * at an SQLite database. runWithoutDisplay starts the child, feeds it input and collects its
 * merged output. ProgramCopy builds the folder and reads back the stored password hash.
 */
#include "main/core/security/password_hash.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// exitCode stays -1 and output stays empty when the program failed to start, timed out or crashed.
struct Finished {
    int exitCode = -1;
    QString output;
};

// Runs a program as a computer without a screen would: no display of any kind and no
// platform chosen for the toolkit.
Finished runWithoutDisplay(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these variables leaves the toolkit with no display to connect to, so --help must
    // work without one.
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return {};
    // Closing the write channel after the input gives a program that reads standard input an end
    // of input, so it does not wait for more.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        // A program still running after 60 seconds is killed and waited for, and the run reports
        // an empty result.
        process.kill();
        process.waitForFinished();
        return {};
    }
    Finished run;
    // A crash counts as exit code -1, so it can never pass as 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

TEST(CommandLine, EveryProgramShowsItsHelpWithoutADisplay)
{
    const struct {
        QString program;
        QStringList mentions;
    } programs[] = {
        {QStringLiteral(CL_MAIN_PROGRAM), {u"--admin-password-stdin"_s, u"--admin-password-file"_s}},
        {QStringLiteral(CL_DBLINK),
         {u"--create-database"_s, u"--admin-password-stdin"_s, u"--check-database"_s}},
        {QStringLiteral(CL_NUMBERING_WORKER), {}},
        {QStringLiteral(CL_NOTICE_PROBE), {}},
        {QStringLiteral(CL_BACKUP), {u"--backup-now"_s, u"--minimised"_s}},
        {QStringLiteral(CL_DBRESTORE), {}},
        {QStringLiteral(CL_SETUPCFG), {}},
        {QStringLiteral(CL_DEMOSHOP), {u"--size"_s, u"--seed"_s, u"three-busy-years"_s}},
    };
    // Each program must exit with 0, mention --help, and mention every option listed for it.
    for (const auto& p : programs) {
        const Finished run = runWithoutDisplay(p.program, {u"--help"_s});
        const std::string name = QFileInfo(p.program).fileName().toStdString();
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(u"--help"_s)) << name << "\n" << run.output.toStdString();
        for (const QString& option : p.mentions)
            EXPECT_TRUE(run.output.contains(option)) << name << " lacks " << option.toStdString();
    }
}

// A copy of a program in a folder of its own, beside a cl.ini naming an SQLite database there.
class ProgramCopy {
public:
    explicit ProgramCopy(const QString& program)
    {
        QDir(dir_.path()).mkpath(u"clini"_s);
        QFile ini(QDir(dir_.path()).filePath(u"clini/cl.ini"_s));
        ini.open(QIODevice::WriteOnly);
        // The ini selects the SQLite backend with the database name "shop"; databaseFile() expects
        // it at data/shop.db in the same folder.
        ini.write("[odbc]\nbackend=sqlite\ndatabasename=shop\n");
        ini.close();
        path_ = QDir(dir_.path()).filePath(QFileInfo(program).fileName());
        // The copy runs from dir_, the folder that also holds clini/cl.ini.
        QFile::copy(program, path_);
    }
    QString path() const { return path_; }
    QString dir() const { return dir_.path(); }
    QString databaseFile() const { return QDir(dir_.path()).filePath(u"data/shop.db"_s); }
    // The stored administrator password matches `password`.
    bool administratorPasswordIs(const QString& password) const
    {
        cl::ConnectionSettings settings;
        settings.backend = cl::Backend::Sqlite;
        settings.databaseName = u"shop"_s;
        cl::Database db(settings, dir_.path(), u"check-"_s + QFileInfo(path_).fileName());
        return cl::verifyPasswordHash(
            db.scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString(), password);
    }

private:
    // The temporary folder, and with it the copied program and its database, is removed when the
    // object is destroyed.
    QTemporaryDir dir_;
    QString path_;
};

TEST(CommandLine, DblinkTakesThePasswordFromStandardInputOrAFile)
{
    {
        ProgramCopy dblink(QStringLiteral(CL_DBLINK));
        const Finished run = runWithoutDisplay(
            dblink.path(), {u"--create-database"_s, u"--admin-password-stdin"_s}, "from-stdin\n");
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        // The password typed on standard input must not be echoed into the output.
        EXPECT_FALSE(run.output.contains(u"from-stdin"_s));
        EXPECT_TRUE(dblink.administratorPasswordIs(u"from-stdin"_s));
    }
    {
        ProgramCopy dblink(QStringLiteral(CL_DBLINK));
        const QString file = QDir(dblink.dir()).filePath(u"admin.pw"_s);
        QFile pw(file);
        ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
        pw.write("from-a-file\n");
        pw.close();
        const Finished run =
            runWithoutDisplay(dblink.path(), {u"--create-database"_s, u"--admin-password-file"_s, file});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(dblink.administratorPasswordIs(u"from-a-file"_s));
    }
    {
        ProgramCopy dblink(QStringLiteral(CL_DBLINK));
        // "short" has only five characters, so it breaks the length rule.
        const Finished run = runWithoutDisplay(
            dblink.path(), {u"--create-database"_s, u"--admin-password-stdin"_s}, "short\n");
        // A refused password ends the program with exit code 2 and the length rule message, and no
        // database file is left behind.
        EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(u"密码须为6到64个字符"_s)) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(dblink.databaseFile()));
    }
}

TEST(CommandLine, MainProgramCreatesItsDatabaseWithThePasswordFromStandardInput)
{
    ProgramCopy program(QStringLiteral(CL_MAIN_PROGRAM));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess process;
    // The main program shows a window, so it gets the offscreen platform instead of a display;
    // --quit-when-shown makes it exit once the window is up.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program.path(),
                  {u"--admin-password-stdin"_s, u"--lock-dir"_s, program.dir(), u"--quit-when-shown"_s});
    ASSERT_TRUE(process.waitForStarted(10000));
    process.write("main-program-pw\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    EXPECT_TRUE(program.administratorPasswordIs(u"main-program-pw"_s));
}

} // namespace
