#pragma once

#include "common/unit_of_work.h"

namespace cl {

// Rebuilds the cash journal rows of repair settlements, purchases and sales (water types 1-3)
// from the settled documents and their later payments. Run once per database, by the
// schema upgrade that introduced the journal's history.
void rebuildCashJournal(UnitOfWork& work);

} // namespace cl
