/*
 * Carries out the start-up's user interaction with Qt windows. Messages go through the system
 * message box or an information box, and the administrator password comes from a modal dialog.
 * Programs are launched as detached processes.
 */
#include "main/core/windows/widget_startup_ui.h"

#include "main/core/windows/admin_password_dialog.h"
#include "main/core/windows/system_message_box.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace cl {

void WidgetStartupUi::showSystemMessage(const QString& headline, const QString& detail)
{
    SystemMessageBox::present(headline, detail);
}

void WidgetStartupUi::showNotice(const QString& text)
{
    QMessageBox::information(nullptr, u"汽修汽配管理软件"_s, text);
}

std::optional<QString> WidgetStartupUi::askAdministratorPassword()
{
    AdminPasswordDialog dialog;
    // Closing or cancelling the dialog yields no value, so a caller can tell a refusal from an
    // empty password.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.password();
}

bool ProcessStarter::startDetached(const QString& program, const QStringList& arguments)
{
    // The program runs with its own folder as working directory, so relative paths it opens
    // resolve beside it.
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

} // namespace cl
