#pragma once

#include "common/lan_notifier.h"
#include "common/notice_registry.h"
#include "common/schema_catalog.h"
#include "main/core/cards/card_station.h"
#include "main/core/devices/serial_link.h"
#include "main/core/login/login_service.h"
#include "main/core/mainwindow/connection_watchdog.h"
#include "main/core/startup/startup_sequence.h"
#include "main/core/update/update_check.h"

#include <QObject>
#include <memory>

namespace cl {

// The main program on this workstation, the composition root: runs the start-up, then owns for
// the whole run the one database connection, the configuration and card sectors, the login, the
// LAN notices in and out, the connection watchdog, the serial port and the card reader that main()
// hands to the windows.
class Workstation : public QObject {
    Q_OBJECT
public:
    Workstation(StartupOptions options, StartupUi& ui, ProgramStarter& starter, QObject* parent = nullptr);
    ~Workstation() override;

    StartupResult start();

    Database& db() { return *db_; }
    ClIni& ini() { return sequence_.ini(); }
    const SectorSettings& sectors() const { return sequence_.sectors(); }
    QString programDir() const { return options_.programDir; }
    LoginService& login() { return *login_; }
    LanNotifier& notices() { return *notices_; }
    // The windows that refresh on a notice from any workstation, this one included.
    NoticeRegistry& listeners() { return listeners_; }
    SchemaCatalog& catalog() { return *catalog_; }
    SerialLink& serial() { return serial_; }
    // The member-card reader cl.ini names, with the chip layout and sectors; after start().
    CardStation& cards() { return *cards_; }
    ConnectionWatchdog& watchdog() { return *watchdog_; }

    // After a successful login: tells the other workstations and arms the connection watchdog.
    void announceLogin();
    // After the operator was marked offline: tells the other workstations.
    void announceDownline();
    // Tells the other workstations, and this one, a LAN notice. Saves do it through their unit of
    // work, whose committed notices come here; any thread.
    void announce(const QString& notice);

private:
    void offerUpdate(const UpdateInfo& info);
    ConnectionWatchdog::Hooks watchdogHooks();

    StartupOptions options_;
    StartupSequence sequence_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<LoginService> login_;
    std::unique_ptr<LanNotifier> notices_;
    NoticeRegistry listeners_;
    std::unique_ptr<SchemaCatalog> catalog_;
    std::unique_ptr<ConnectionWatchdog> watchdog_;
    SerialLink serial_;
    std::unique_ptr<CardStation> cards_;
    UpdateCheck updateCheck_;
};

} // namespace cl
