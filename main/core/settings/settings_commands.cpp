/*
 * Registers the settings windows in the command catalogue under their command ids. Each entry is a
 * factory lambda, so a new window is built from the environment's form context and parent each
 * time the command runs. Lookup editors and type editors share small helpers that capture the kind
 * or tree by value. The initialisation window reads its cipher key from the program directory's
 * ini file at creation.
 */
#include "main/core/settings/settings_commands.h"

#include "common/cl_ini.h"
#include "main/core/settings/tfrm_base.h"
#include "main/core/settings/tfrm_cartypeview.h"
#include "main/core/settings/tfrm_company.h"
#include "main/core/settings/tfrm_companyinformation.h"
#include "main/core/settings/tfrm_default.h"
#include "main/core/settings/tfrm_initialize.h"
#include "main/core/settings/tfrm_typeedit.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

void provideLookupEditor(CommandCatalogue& catalogue, const QString& commandId, LookupKind kind)
{
    catalogue.provideWindow(
        commandId, [kind](const CommandEnvironment& env, const Command&, QWidget* parent) {
            // The captured kind picks the lookup table each time the window is created.
            return std::make_unique<Tfrm_base>(env.form, LookupTable::ofKind(kind), parent);
        });
}

void provideTypeEditor(CommandCatalogue& catalogue, const QString& commandId, TypeTree tree)
{
    catalogue.provideWindow(commandId,
                            [tree](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                // One editor class serves both trees; only the captured tree value
                                // differs.
                                return std::make_unique<Tfrm_typeedit>(env.form, tree, parent);
                            });
}

} // namespace

void registerSettingsCommands(CommandCatalogue& catalogue)
{
    // Each lookup command id maps to one LookupKind; the id strings must match those used when the
    // commands are invoked.
    provideLookupEditor(catalogue, u"汽车品牌"_s, LookupKind::CarBrand);
    provideLookupEditor(catalogue, u"汽车颜色"_s, LookupKind::CarColor);
    provideLookupEditor(catalogue, u"维修类型"_s, LookupKind::MaintainType);
    provideLookupEditor(catalogue, u"保险公司"_s, LookupKind::InsuranceCompany);
    provideLookupEditor(catalogue, u"部门工组"_s, LookupKind::Department);
    provideLookupEditor(catalogue, u"货位编辑"_s, LookupKind::Storage);
    catalogue.provideWindow(u"汽车类型"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_cartypeview>(env.form, parent);
                            });
    provideTypeEditor(catalogue, u"货品类型"_s, TypeTree::Goods);
    provideTypeEditor(catalogue, u"维修项目分类"_s, TypeTree::Items);
    catalogue.provideWindow(u"默认值设置"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                // The defaults window receives the program directory as well as
                                // the form context.
                                return std::make_unique<Tfrm_default>(env.form, env.programDir, parent);
                            });
    catalogue.provideWindow(u"公司信息设置"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_company>(env.form, parent);
                            });
    catalogue.provideWindow(u"初始化数据库"_s, [](const CommandEnvironment& env, const Command&,
                                                  QWidget* parent) {
        // The ini is loaded again on every opening, so a changed cipher key takes effect without
        // restarting.
        return std::make_unique<Tfrm_initialize>(env.form, ClIni::load(env.programDir).cipherKey(), parent);
    });
    catalogue.provideWindow(u"当前电脑信息"_s,
                            [](const CommandEnvironment&, const Command&, QWidget* parent) {
                                // This window takes no form context, only the parent.
                                return std::make_unique<Tfrm_CompanyInformation>(parent);
                            });
}

} // namespace cl
