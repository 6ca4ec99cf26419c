#pragma once

#include "common/unit_of_work.h"

namespace cl {

// Customers whose name a live customer before them already holds are voided, so that live names
// are unique before the index that keeps them so is made. Their vehicles and documents, which
// name the customer by name, stay with the live customer of that name.
void voidRepeatedClientNames(UnitOfWork& work);

} // namespace cl
