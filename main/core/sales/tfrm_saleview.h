#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// "货品销售信息" (captioned by its command, "配件零售" or "零售退货"): every live sale of the date
// range, newest first. "开单" starts a sale of the command's type; settled sales can only be
// viewed; "修改/结算" opens an unsettled one to change or settle it.
class Tfrm_saleview : public ListWindow {
    Q_OBJECT
public:
    // `type`: what a new sale is ("货品销售" or "销售退货").
    Tfrm_saleview(FormContext context, QString type, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    QString changeRefusal(const ListRow& record) const override;
    QString voidRefusal(const ListRow& record) const override;

private:
    QString type_;
};

} // namespace cl
