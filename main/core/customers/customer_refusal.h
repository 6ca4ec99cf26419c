#pragma once

#include <QString>

namespace cl {

// Why a customer or vehicle service saved nothing, in the words the user is shown.
struct CustomerRefusal {
    QString headline;
    QString detail;
};

} // namespace cl
