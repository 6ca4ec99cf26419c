#pragma once

#include <QString>

namespace cl {

// Why a staff service did nothing, in the words the user is shown.
struct StaffRefusal {
    QString headline;
    QString detail;
    bool clearPasswords = false; // the typed passwords must be entered again
};

} // namespace cl
