#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the commands of the employee, rights and journal windows live.
void registerStaffCommands(CommandCatalogue& catalogue);

} // namespace cl
