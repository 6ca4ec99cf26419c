#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

class CardStation;

// Makes the member-card commands whose windows exist live; they read and write cards through
// the workstation's card station.
void registerCardCommands(CommandCatalogue& catalogue, CardStation& station);

} // namespace cl
