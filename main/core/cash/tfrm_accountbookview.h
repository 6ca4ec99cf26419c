#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The account book: everyday income and expenses between two dates. Deleting an entry voids
// it and reverses its journal row.
class Tfrm_AccountBookView : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_AccountBookView(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onDelete() override;
};

} // namespace cl
