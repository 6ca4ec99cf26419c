#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// "外加工信息": the outside-processing items; deleting one removes it.
class Tfrm_outitemview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_outitemview(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onDelete() override;
};

// "其它服务项目": the other charges of work orders; deleting one removes it.
class Tfrm_otherserverview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_otherserverview(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onDelete() override;
};

} // namespace cl
