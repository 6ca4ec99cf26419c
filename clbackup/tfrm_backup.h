#pragma once

#include "backup/scheduled_backup.h"
#include "dbtools_ui/prompter.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QTimer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSystemTrayIcon;
class QTableWidget;

namespace cl {

// The scheduled backup program's window: the database and its login, the backup folder, the
// options, the schedule and the history of backups; it hides in the notification area and checks
// the schedule every second.
class Tfrm_backup : public QMainWindow {
    Q_OBJECT
public:
    // `now` is the clock (tests move it); `programDir` is the program's own folder.
    Tfrm_backup(QString programDir, Prompter prompter,
                std::function<QDateTime()> now = &QDateTime::currentDateTime, QWidget* parent = nullptr);
    ~Tfrm_backup() override;

    // Runs the connection test of the fields; returns whether it connected.
    bool testConnection();
    void saveSettings();
    void reload();
    void backupByHand();
    void editSchedule(const BackupSchedule& schedule); // what "定时设置" takes over
    void checkSchedule();
    // Shows the window from the notification area (its menu, a click, a second start).
    void bringToFront();
    // Waits for a running backup (tests).
    void waitForBackup();
    bool connected() const { return connected_; }
    QTableWidget* history() const { return history_; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void showSettings(const BackupSettings& settings);
    BackupSettings fieldSettings() const;
    void startBackup(bool scheduled);
    void backupEnded();
    void showHistory();
    void hideToTray();
    void quit();

    ScheduledBackup engine_;
    Prompter prompter_;
    std::function<QDateTime()> now_;
    bool connected_ = false;
    bool scheduledRun_ = false;
    bool quitting_ = false;
    BackupSchedule pendingSchedule_;
    QFutureWatcher<BackupRun> running_;
    QTimer clock_;

    QComboBox* backend_ = nullptr;
    QLineEdit* server_ = nullptr;
    QComboBox* database_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QCheckBox* runAtLogin_ = nullptr;
    QCheckBox* startMinimised_ = nullptr;
    QCheckBox* showProgress_ = nullptr;
    QCheckBox* closeToTray_ = nullptr;
    QCheckBox* askBeforeQuit_ = nullptr;
    QSpinBox* keepDays_ = nullptr;
    QSpinBox* keepMonths_ = nullptr;
    QPushButton* backupButton_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* progress_ = nullptr;
    QTableWidget* history_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QString lastRun_;
};

} // namespace cl
