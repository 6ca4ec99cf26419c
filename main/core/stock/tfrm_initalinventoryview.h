#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace cl {

class PickerWidget;

// "初期库存": the opening-stock entries, and while no purchase, sale or work order exists, adding
// an entry for the picked goods ("︾") and deleting one ("︽").
class Tfrm_InitalInventoryview : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_InitalInventoryview(FormContext context, QWidget* parent = nullptr);

    QTableWidget* entries() const { return entries_; }
    QLabel* footer() const { return footer_; }
    PickerWidget* picker() const { return picker_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

    // Reads the entries again and locks the commands once trading has begun.
    void reload();
    // "︾" for the picked goods.
    void addEntry();
    // "︽" on the current entry.
    void removeEntry();

private:
    void tellCurrentFailure();

    FormContext context_;
    QTableWidget* entries_;
    QLabel* footer_;
    PickerWidget* picker_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* goods_;
    QStringList ids_;
};

} // namespace cl
