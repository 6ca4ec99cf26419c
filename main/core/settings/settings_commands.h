#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// The windows of the lookup lists, defaults and company settings.
void registerSettingsCommands(CommandCatalogue& catalogue);

} // namespace cl
