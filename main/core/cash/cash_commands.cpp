/*
 * Registers the two cash windows in the command catalogue; each caption maps to a factory that
 * builds its window from the environment's form context with the given parent and ignores the
 * command itself.
 */
#include "main/core/cash/cash_commands.h"

#include "main/core/cash/tfrm_accountbookview.h"
#include "main/core/cash/tfrm_cashwater.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerCashCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(u"金额流水"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_CashWater>(env.form, parent);
                            });
    catalogue.provideWindow(u"日常账本"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_AccountBookView>(env.form, parent);
                            });
}

} // namespace cl
