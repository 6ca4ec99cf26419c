#pragma once

#include <QString>

namespace cl {

// Row ids: "yyyyMMddHHmmss" of the program clock followed by a random number below 999999999,
// drawn from the system's generator (seeded once by the operating system, never from the clock).
QString timeBasedId();

} // namespace cl
