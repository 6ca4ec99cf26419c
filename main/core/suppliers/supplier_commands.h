#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the supplier list command live.
void registerSupplierCommands(CommandCatalogue& catalogue);

} // namespace cl
