/*
 * Registers the two retail window commands. Both open the same sale window, which is told by the
 * type constant passed in whether it works as a sale or a return.
 */
#include "main/core/sales/sale_commands.h"

#include "main/core/sales/sale_service.h"
#include "main/core/sales/tfrm_saleview.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerSaleCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(u"配件零售"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_saleview>(env.form, kGoodsSale, parent);
                            });
    catalogue.provideWindow(u"零售退货"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_saleview>(env.form, kSaleReturn, parent);
                            });
}

} // namespace cl
