#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/services/lookup_values.h"

class QWidget;

namespace cl {

class LookupComboBox;

// The "…" button beside a lookup drop-down: opens the lookup editor of the kind (with the right
// p_base_edit unless the list needs none), then reads the box's values again and keeps the text
// it showed. Failures go to the system message box.
void editLookupValues(const FormContext& context, LookupKind kind, LookupComboBox* box, QWidget* parent,
                      bool needsBaseRight = true);

} // namespace cl
