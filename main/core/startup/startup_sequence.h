#pragma once

#include "common/cl_ini.h"
#include "common/database.h"
#include "common/single_instance_guard.h"
#include "main/core/startup/startup_ui.h"

#include <memory>

namespace cl {

struct StartupOptions {
    QString programDir;    // folder of the running program
    QString lockDir;       // folder of the single-instance lock
    QString adminPassword; // for a new database when given on the command line
    QString connectionName = QStringLiteral("main");
};

enum class StartupResult { Ready, AlreadyRunning, ConnectionFailed, Cancelled };

// The start-up steps of the main program, in order: single-instance guard, configuration,
// card sectors, connection (a new SQLite database is created here), clock, external updater,
// schema upgrade. The date formats need no step (the program formats dates itself) and the
// LED sign needs no registration on this platform.
class StartupSequence {
public:
    StartupSequence(StartupOptions options, StartupUi& ui, ProgramStarter& starter);

    StartupResult run();

    ClIni& ini() { return ini_; }
    const SectorSettings& sectors() const { return sectors_; }
    std::unique_ptr<Database> takeDatabase() { return std::move(db_); }

    static QString applicationTitle();

private:
    StartupResult connect();
    void synchroniseClock();
    void startExternalUpdater();
    void upgradeSchema();

    StartupOptions options_;
    StartupUi& ui_;
    ProgramStarter& starter_;
    SingleInstanceGuard guard_;
    ClIni ini_;
    SectorSettings sectors_;
    std::unique_ptr<Database> db_;
};

} // namespace cl
