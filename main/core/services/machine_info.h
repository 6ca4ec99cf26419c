#pragma once

#include <QStringList>

namespace cl {

// The computer's name; empty when it cannot be read.
QString computerName();

// Every IPv4 address the computer's name resolves to, in the resolver's order; empty when the
// name does not resolve.
QStringList localAddresses();

// Gives memory that is no longer used back to the system (called after closing windows).
void trimMemory();

} // namespace cl
