/*
 * Registers with the catalogue the windows of the customer and vehicle commands. Each window is
 * opened in its Browse purpose with the environment's form.
 */
#include "main/core/customers/customer_commands.h"

#include "main/core/customers/tfrm_cararchiveview.h"
#include "main/core/customers/tfrm_clientview.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerCustomerCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(
        u"客户信息"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<Tfrm_clientview>(env.form, Tfrm_clientview::Purpose::Browse, parent);
        });
    catalogue.provideWindow(u"车辆信息"_s, [](const CommandEnvironment& env, const Command&,
                                              QWidget* parent) {
        return std::make_unique<Tfrm_cararchiveview>(env.form, Tfrm_cararchiveview::Purpose::Browse, parent);
    });
}

} // namespace cl
