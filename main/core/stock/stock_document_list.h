#pragma once

#include "main/core/framework/list_window.h"
#include "main/core/stock/stock_documents.h"

namespace cl {

class StockDocumentEditor;

// Base of the stock document lists: the last ten days' live documents, newest first; posted ones
// can only be viewed. "增加" and "修改" open the kind's editor, "删除" voids an unposted one.
class StockDocumentList : public ListWindow {
    Q_OBJECT
public:
    StockDocumentList(FormContext context, StockDocumentKind kind, const QString& caption,
                      QWidget* parent = nullptr);

protected:
    virtual std::unique_ptr<StockDocumentEditor> makeEditor() = 0;

    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    QString changeRefusal(const ListRow& record) const override;
    QString voidRefusal(const ListRow& record) const override;

private:
    StockDocumentKind kind_;
};

} // namespace cl
