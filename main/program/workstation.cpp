#include "main/program/workstation.h"

#include "main/core/devices/card_reader_factory.h"
#include "main/core/services/machine_info.h"
#include "main/core/update/version.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace cl {

Workstation::Workstation(StartupOptions options, StartupUi& ui, ProgramStarter& starter, QObject* parent)
    : QObject(parent)
    , options_(options)
    , sequence_(std::move(options), ui, starter)
{
    connect(&updateCheck_, &UpdateCheck::newerVersionAvailable, this, &Workstation::offerUpdate);
}

void Workstation::announceLogin()
{
    announce(QString(notice::kMyOnline));
    watchdog_->arm();
}

void Workstation::announceDownline()
{
    announce(QString(notice::kMyDownline));
}

void Workstation::announce(const QString& notice)
{
    // A computer without an address is on no network: there is nobody to tell.
    if (!localAddresses().isEmpty()) notices_->send(notice);
}

// Leaving the program is done by the main window when it closes (see leaveProgram).
Workstation::~Workstation()
{
    // A background job still saving would tell its notices to a workstation that is gone.
    QThreadPool::globalInstance()->waitForDone();
    if (db_) db_->setNoticeSink({});
    if (db_) db_->refreshPlannerStatistics();
    // The exit steps release the card reader.
    if (cards_) cards_->close();
}

ConnectionWatchdog::Hooks Workstation::watchdogHooks()
{
    ConnectionWatchdog::Hooks hooks;
    hooks.askQuit = [](const QString& question) {
        return QMessageBox::question(nullptr, u"询问"_s, question, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    hooks.tell = [](const QString& text) { QMessageBox::information(nullptr, u"提示"_s, text); };
    hooks.quit = [] {
        trimMemory();
        QCoreApplication::exit(0);
    };
    return hooks;
}

StartupResult Workstation::start()
{
    const StartupResult result = sequence_.run();
    if (result != StartupResult::Ready) return result;
    db_ = sequence_.takeDatabase();
    login_ = std::make_unique<LoginService>(*db_, ini().cipherKey(), [] { return localAddresses(); });
    // Notices of other workstations (and of this one) refresh the lists that joined them.
    notices_ = std::make_unique<LanNotifier>(&lanBroadcastAddress);
    notices_->attachDatabase(*db_);
    connect(notices_.get(), &LanNotifier::noticeReceived, this,
            [this](const QString& notice) { listeners_.dispatch(notice); });
    db_->setNoticeSink([this](const QString& notice) { announce(notice); });
    catalog_ = std::make_unique<SchemaCatalog>(*db_);
    watchdog_ = std::make_unique<ConnectionWatchdog>(*db_, watchdogHooks(), this);
    QString readerFailure;
    std::unique_ptr<CardReader> reader = makeCardReader(options_.programDir, &readerFailure);
    cards_ = std::make_unique<CardStation>(std::move(reader), readerFailure,
                                           ChipLayout(ChipConstants::load(ini().file())), sectors(),
                                           ini().cipherKey());
    updateCheck_.start(QUrl(ini().updateInfoUrl()), kProgramVersion);
    return result;
}

void Workstation::offerUpdate(const UpdateInfo& info)
{
    QString text = u"发现新版本 %1（当前版本 %2）。"_s.arg(info.version).arg(kProgramVersion);
    if (!info.notes.isEmpty()) text += u"\n"_s + info.notes;
    if (!info.downloadPage.isValid()) {
        QMessageBox::information(nullptr, u"软件升级"_s, text);
        return;
    }
    text += u"\n是否打开下载页面？"_s;
    if (QMessageBox::question(nullptr, u"软件升级"_s, text) == QMessageBox::Yes)
        QDesktopServices::openUrl(info.downloadPage);
}

} // namespace cl
