/*
 * Opens the lookup editor behind a combo box's button and refreshes the box afterwards. Failures
 * go to the form context's message box instead of propagating.
 */
#include "main/core/settings/lookup_editing.h"

#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/lookup_table.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/tfrm_base.h"

using namespace Qt::StringLiterals;

namespace cl {

void editLookupValues(const FormContext& context, LookupKind kind, LookupComboBox* box, QWidget* parent,
                      bool needsBaseRight)
{
    try {
        // Without the right, the user is told and the editor never opens; callers can skip this
        // with needsBaseRight false.
        if (needsBaseRight && !context.isGranted(u"p_base_edit"_s)) {
            context.tell(kNoEditRightText, {}, parent);
            return;
        }
        Tfrm_base editor(context, LookupTable::ofKind(kind), parent);
        context.runModal(editor);
        // The shown text is saved before reload, which would otherwise reset it, and is then put
        // back even if it is not in the list.
        const QString shown = box->currentText();
        box->reload(); // the values as the editor left them; the typed value stays
        box->setCurrentText(shown);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context.tell(failure.headline, failure.detail, parent);
    }
}

} // namespace cl
