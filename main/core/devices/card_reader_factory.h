#pragma once

#include "main/core/devices/card_reader.h"

#include <memory>

namespace cl {

// The member-card reader the workstation's cl.ini names in [card]:
//   reader=library (the default)  the maker's library; library= its path, default clini/libdcrf32.so
//   reader=pcsc                   a PC/SC reader; pcscreader= its name, empty for the first one
//   reader=emulated               an emulated card deck; deck= its file, default data/cards.json
// Relative paths are taken from the program folder. An unknown reader gives nullptr, and the
// reason in `error`.
std::unique_ptr<CardReader> makeCardReader(const QString& programDir, QString* error = nullptr);

// The emulated card deck file cl.ini names (whatever reader is chosen): where generated and
// prepared cards go.
QString emulatedDeckPath(const QString& programDir);

} // namespace cl
