#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the commands of the repair items, item groups, outside processing and other charges live.
void registerRepairItemCommands(CommandCatalogue& catalogue);

} // namespace cl
