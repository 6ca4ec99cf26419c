#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the commands of the client and vehicle windows live.
void registerCustomerCommands(CommandCatalogue& catalogue);

} // namespace cl
