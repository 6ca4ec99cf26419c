#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// "会员卡等级": the live member grades; adds, changes, views and voids them.
class Tfrm_CardGradeView : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_CardGradeView(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
};

} // namespace cl
