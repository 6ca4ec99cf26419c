#pragma once

namespace cl {

// The program's version number: compared by the update check, stored in the shop settings
// and checked by the login's version gate.
inline constexpr int kProgramVersion = 90;

} // namespace cl
