#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// "历史采购单号": the live purchase documents of the last 60 days, searchable as the purchase
// list; "选定" (or a double click) picks one whose lines the editor copies.
class Tfrm_historystockreceiveorder : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_historystockreceiveorder(FormContext context, QWidget* parent = nullptr);

    // Picks the current row and closes; false when the list is empty.
    bool choose();
    const QString& chosenId() const { return chosen_; }

protected:
    ListDeclaration declaration() const override;
    void onView() override;

private:
    QString chosen_;
};

} // namespace cl
