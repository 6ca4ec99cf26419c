#pragma once

#include <QString>
#include <QStringList>

namespace cl {

// Row ids: "yyyyMMddHHmmss" of the program clock followed by a random number below 999999999.
// The numbers come from the system's generator (seeded once by the operating system, never
// from the clock), and none repeats within one second in this process, however many are drawn.
QString timeBasedId();
// `count` such ids under one reading of the clock, for imports that draw thousands at once.
QStringList timeBasedIds(int count);

// Short ids: "yyMMddHHmmss" followed by a random number below 10^digits - 1, zero-filled to
// `digits` characters (1 to 9), unique within one second in this process while numbers remain.
QString shortTimeBasedId(int digits);

} // namespace cl
