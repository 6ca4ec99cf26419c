#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/picker/picker_widget.h"

#include <optional>

class QPushButton;

namespace cl {

// A picker in a window of its own: "选定" (or Enter in the search box, or a double click)
// closes it with the current row; "关闭" closes it without one.
class PickerDialog : public BaseDialog {
    Q_OBJECT
public:
    PickerDialog(FormContext context, PickerDeclaration declared, QWidget* parent = nullptr);

    PickerWidget* picker() const { return picker_; }
    // The row chosen when the dialog was accepted; empty otherwise.
    const QVariantMap& chosenRow() const { return chosen_; }

    // Shows the picker modally and returns the row the user chose, none when closed without one.
    static std::optional<QVariantMap> chooseOne(const FormContext& context, const PickerDeclaration& declared,
                                                QWidget* parent = nullptr);

private:
    PickerWidget* picker_;
    QVariantMap chosen_;
};

} // namespace cl
