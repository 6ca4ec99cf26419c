#pragma once

#include "main/core/framework/list_window.h"
#include "main/core/stock/stock_documents.h"

namespace cl {

class StockDocumentEditor;

// The list of every stock document kind: the last ten days' live documents, newest first; posted ones
// can only be viewed. "增加" and "修改" open the kind's editor, "删除" voids an unposted one.
class StockDocumentList : public ListWindow {
    Q_OBJECT
public:
    StockDocumentList(FormContext context, StockDocumentKind kind, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    QString changeRefusal(const ListRow& record) const override;
    QString voidRefusal(const ListRow& record) const override;

private:
    StockDocumentKind kind_;
};

} // namespace cl
