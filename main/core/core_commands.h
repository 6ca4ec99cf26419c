#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// The windows of the core's own commands: the own password change and the about window.
void registerCoreCommands(CommandCatalogue& catalogue);

} // namespace cl
