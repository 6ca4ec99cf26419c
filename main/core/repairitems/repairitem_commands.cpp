/*
 * Registers the windows for repair items, item groups, outside processing and other charges in the
 * command catalogue, each under its Chinese command id.
 */
#include "main/core/repairitems/repairitem_commands.h"

#include "main/core/repairitems/tfrm_itemgroupview.h"
#include "main/core/repairitems/tfrm_itemview.h"
#include "main/core/repairitems/tfrm_outitemview.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Stores a factory that builds the window from the environment's form context and the given parent
// each time the command opens.
template <typename Window> void provide(CommandCatalogue& catalogue, const QString& commandId)
{
    catalogue.provideWindow(commandId, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
        return std::make_unique<Window>(env.form, parent);
    });
}

} // namespace

void registerRepairItemCommands(CommandCatalogue& catalogue)
{
    provide<Tfrm_itemview>(catalogue, u"维修项目信息"_s);
    provide<Tfrm_itemgroupview>(catalogue, u"维修项目组合"_s);
    provide<Tfrm_outitemview>(catalogue, u"外加工信息"_s);
    provide<Tfrm_otherserverview>(catalogue, u"其它服务项目"_s);
}

} // namespace cl
