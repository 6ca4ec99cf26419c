/*
 * Starts the database backup tool in one of two ways: with --backup-now it makes a single backup
 * from the saved settings, prints where it went or why it failed and ends with exit code 0 or 1,
 * using only a QCoreApplication; otherwise it opens the settings window, which keeps running in
 * the notification area with its schedule. The command line is described once and then processed
 * by whichever application object is made. Only one windowed copy keeps going; a later start ends
 * at once, and the running copy's showRequested signal brings its window forward.
 */
#include "backup/scheduled_backup.h"
#include "clbackup/tfrm_backup.h"
#include "common/qt_translations.h"
#include "common/running_copy.h"
#include "dbtools_ui/help_without_display.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSystemTrayIcon>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"澄岚软件数据库备份工具: backs the database up on a schedule or by hand. Settings: clini/System.ini "
        u"in the program's folder (written by the window)."_s);
    parser.addHelpOption();
    const QCommandLineOption backupNow(
        u"backup-now"_s, u"Make one backup with the saved settings, print where it went and end "
                         u"(no window; exit code 1 when it failed)."_s);
    const QCommandLineOption minimised(u"minimised"_s, u"Start in the notification area (autostart)."_s);
    parser.addOptions({backupNow, minimised});
    cl::showHelpWithoutDisplayIfAsked(parser, argc, argv);

    if (parser.isSet(backupNow)) {
        // No widgets are created in this path; the backup and its output happen before any window
        // could exist.
        QCoreApplication core(argc, argv);
        parser.process(core);
        QTextStream out(stdout);
        // The settings are read from the program's own folder.
        cl::ScheduledBackup backup(QCoreApplication::applicationDirPath());
        const cl::BackupRun run = backup.backupNow(QDateTime::currentDateTime());
        if (!run.ok) {
            out << "backup failed: " << run.message << '\n';
            return 1;
        }
        out << "backup written: " << QDir::toNativeSeparators(run.file) << '\n';
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"澄岚软件数据库备份工具"_s);
    // The program lives on in the notification area when its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    cl::installChineseQtTranslations(app);
    parser.process(app);
    // Autostart and the main program's "数据备份" may both start it: one copy keeps the schedule.
    cl::RunningCopy runningCopy(QDir::tempPath(), u"Backup"_s);
    // A second copy ends here with exit code 0 and leaves the schedule to the first.
    if (!runningCopy.becomeTheOnlyCopy()) return 0;
    cl::Tfrm_backup window(QApplication::applicationDirPath(), cl::Prompter::standard(nullptr));
    const cl::BackupSettings& settings = cl::BackupSettings::load(QApplication::applicationDirPath());
    QObject::connect(&runningCopy, &cl::RunningCopy::showRequested, &window, &cl::Tfrm_backup::bringToFront);
    // The window opens unless --minimised or the saved start-minimised setting says otherwise; in
    // that case it stays hidden behind the tray icon, or is shown minimised when there is no
    // notification area so it can still be reached.
    if (!parser.isSet(minimised) && !settings.startMinimised)
        window.show();
    else if (!QSystemTrayIcon::isSystemTrayAvailable())
        window.showMinimized();
    return app.exec();
}
