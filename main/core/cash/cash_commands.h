#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the commands of the cash journal and the account book live.
void registerCashCommands(CommandCatalogue& catalogue);

} // namespace cl
