#pragma once

#include "main/core/framework/picker/lookup_combo_box.h"

#include <functional>

namespace cl {

// Drop-downs that read their values again each time they open, so a value another window just
// added is there to choose.
class FreshLookupComboBox : public LookupComboBox {
    Q_OBJECT
public:
    using LookupComboBox::LookupComboBox;
    // Tells the user when the values cannot be read; the old ones stay.
    std::function<void()> onReadFailure;

protected:
    void showPopup() override;
};

class FreshComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> reload; // may throw; the failure goes to onReadFailure
    std::function<void()> onReadFailure;

protected:
    void showPopup() override;
};

} // namespace cl
