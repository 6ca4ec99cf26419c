/*
 * Registers the two purchase command names with the catalogue; each opens a Tfrm_stockreceiveview
 * on the environment's form context, and the two differ only in the purchase type constant passed.
 */
#include "main/core/purchases/purchase_commands.h"

#include "main/core/purchases/purchase_service.h"
#include "main/core/purchases/tfrm_stockreceiveview.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerPurchaseCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(
        u"采购入库"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<Tfrm_stockreceiveview>(env.form, kPurchaseReceipt, parent);
        });
    catalogue.provideWindow(
        u"采购退货"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<Tfrm_stockreceiveview>(env.form, kPurchaseReturn, parent);
        });
}

} // namespace cl
