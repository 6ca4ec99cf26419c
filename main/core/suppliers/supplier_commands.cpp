/*
 * Registers the 供应商信息 command. It opens the supplier list in its catalogue use, with the form
 * context from the command environment.
 */
#include "main/core/suppliers/supplier_commands.h"

#include "main/core/suppliers/tfrm_provideview.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerSupplierCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(
        u"供应商信息"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<Tfrm_provideview>(env.form, Tfrm_provideview::Use::Catalogue, parent);
        });
}

} // namespace cl
