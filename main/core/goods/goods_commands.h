#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Makes the commands of the goods catalogue, batch entry and goods import live.
void registerGoodsCommands(CommandCatalogue& catalogue);

} // namespace cl
