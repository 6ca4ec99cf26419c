/*
 * Refreshes the lookup values just before each popup shows.
 */
#include "main/core/framework/picker/fresh_combo_boxes.h"

namespace cl {

void FreshLookupComboBox::showPopup()
{
    try {
        reload();
    } catch (...) {
        if (onReadFailure) onReadFailure();
    }
    // A failed read still opens the popup, showing the previous values.
    LookupComboBox::showPopup();
}

void FreshComboBox::showPopup()
{
    try {
        if (reload) reload();
    } catch (...) {
        if (onReadFailure) onReadFailure();
    }
    QComboBox::showPopup();
}

} // namespace cl
