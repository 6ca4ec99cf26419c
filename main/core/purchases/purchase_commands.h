#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the purchase commands live: "采购入库" (receipts) and "采购退货" (returns).
void registerPurchaseCommands(CommandCatalogue& catalogue);

} // namespace cl
