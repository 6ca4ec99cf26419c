#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// "采购信息" (captioned by its command, "采购入库" or "采购退货"): every live purchase document of
// the date range, newest first. "开单" starts a document of the command's type; verified
// documents can only be viewed; "审核结算" (its own right) opens a draft to verify it.
class Tfrm_stockreceiveview : public ListWindow {
    Q_OBJECT
public:
    // `type`: what a new document is ("采购收货" or "采购退货").
    Tfrm_stockreceiveview(FormContext context, QString type, QWidget* parent = nullptr);

    const QString& documentType() const { return type_; }
    // "审核结算".
    void verifyCurrent();

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    QString changeRefusal(const ListRow& record) const override;
    QString voidRefusal(const ListRow& record) const override;

private:
    QString type_;
};

} // namespace cl
