/*
 * Registers two windows under their command titles. Each factory builds its window from the
 * environment's form context and the given parent, and hands it back as a unique_ptr.
 */
#include "main/core/staff/staff_commands.h"

#include "main/core/staff/tfrm_journalview.h"
#include "main/core/staff/tfrm_workerview.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerStaffCommands(CommandCatalogue& catalogue)
{
    catalogue.provideWindow(u"员工信息"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_workerview>(env.form, parent);
                            });
    catalogue.provideWindow(u"日志查看"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_journalview>(env.form, parent);
                            });
}

} // namespace cl
