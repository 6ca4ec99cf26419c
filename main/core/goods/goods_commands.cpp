/*
 * Registers three window factories under their command names. Each builds a new window from the
 * environment's form context with the given parent and returns it as a unique_ptr. The Command
 * argument is unused by every factory, so the same window class serves each invocation.
 */
#include "main/core/goods/goods_commands.h"

#include "main/core/goods/import/tfrm_exceltogrid.h"
#include "main/core/goods/tfrm_goodsview.h"
#include "main/core/goods/tfrm_lotgoodsedit.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerGoodsCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(u"货品信息"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_goodsview>(env.form, parent);
                            });
    catalogue.provideWindow(u"货品批量录入"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_lotgoodsedit>(env.form, parent);
                            });
    catalogue.provideWindow(u"导入自定义货品"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_exceltogrid>(env.form, parent);
                            });
}

} // namespace cl
