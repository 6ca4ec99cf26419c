#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The employee list: add, change, view and void employees.
class Tfrm_workerview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_workerview(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onDelete() override;
};

} // namespace cl
