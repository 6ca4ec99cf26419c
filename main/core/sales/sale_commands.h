#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the retail commands live: "配件零售" (sales) and "零售退货" (returns).
void registerSaleCommands(CommandCatalogue& catalogue);

} // namespace cl
