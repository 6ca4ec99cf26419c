/*
 * Owns the startup sequence and, once that sequence reports Ready, the database, the login service
 * and the background update check. start() must run before anything that needs the database. The
 * destructor logs the operator out only if start() got that far. offerUpdate() answers the update
 * check's signal with a message box.
 */
#include "main/core/tdm.h"

#include "main/core/services/machine_info.h"
#include "main/core/version.h"

#include <QDesktopServices>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace cl {

Tdm::Tdm(StartupOptions options, StartupUi& ui, ProgramStarter& starter, QObject* parent)
    : QObject(parent)
    , options_(options)
    , sequence_(std::move(options), ui, starter)
{
    connect(&updateCheck_, &UpdateCheck::newerVersionAvailable, this, &Tdm::offerUpdate);
}

Tdm::~Tdm()
{
    // Leaving the program marks the operator offline and records the exit.
    if (login_) {
        try {
            login_->logOut();
        } catch (const DbError&) {
            // The connection may be gone by now; the program ends anyway.
        }
    }
}

StartupResult Tdm::start()
{
    const StartupResult result = sequence_.run();
    // Any result other than Ready leaves db_ and login_ empty, so the update check never starts
    // and the destructor skips the logout.
    if (result != StartupResult::Ready) return result;
    db_ = sequence_.takeDatabase();
    login_ = std::make_unique<LoginService>(*db_, ini().cipherKey(), &localAddresses);
    updateCheck_.start(QUrl(ini().updateInfoUrl()), kProgramVersion);
    return result;
}

void Tdm::offerUpdate(const UpdateInfo& info)
{
    QString text = u"发现新版本 %1（当前版本 %2）。"_s.arg(info.version).arg(kProgramVersion);
    if (!info.notes.isEmpty()) text += u"\n"_s + info.notes;
    // Without a valid download page the message only informs and offers nothing to open.
    if (!info.downloadPage.isValid()) {
        QMessageBox::information(nullptr, u"软件升级"_s, text);
        return;
    }
    text += u"\n是否打开下载页面？"_s;
    if (QMessageBox::question(nullptr, u"软件升级"_s, text) == QMessageBox::Yes)
        QDesktopServices::openUrl(info.downloadPage);
}

} // namespace cl
