#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the commands of the stock list, transfers, stock-count corrections and opening stock live.
void registerStockCommands(CommandCatalogue& catalogue);

} // namespace cl
