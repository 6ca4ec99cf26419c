/*
 * Registers with the command catalogue the window factories of two core commands: the own-password
 * change and the about window.
 */
#include "main/core/core_commands.h"

#include "main/core/login/tfrm_modoperatepwdedit.h"
#include "main/core/windows/tfrm_about.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The maker's contact shown in the about window, built afresh each time the window opens.
MakerContact maker()
{
    return {u"澄岚软件"_s, u"0571-88888888"_s, u"support@chenglan.example"_s,
            QUrl(u"http://www.chenglan.example"_s)};
}

} // namespace

void registerCoreCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(u"密码修改"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                // Dereferences env.login, so this command needs an environment
                                // with a logged-in operator.
                                return std::make_unique<Tfrm_modoperatepwdedit>(env.form, *env.login, parent);
                            });
    catalogue.provideWindow(u"关于软件"_s, [](const CommandEnvironment&, const Command&, QWidget* parent) {
        return std::make_unique<Tfrm_about>(maker(), parent);
    });
}

} // namespace cl
