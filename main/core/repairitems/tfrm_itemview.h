#pragma once

#include "main/core/framework/list_window.h"

class QTableWidget;

namespace cl {

class TypeTreeView;

// "维修项目信息": the repair items in use, narrowed by the item type tree on the left, with the
// price rows of the chosen item below. Deleting an item marks it deleted; "维修项目分类" edits
// the type tree.
class Tfrm_itemview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_itemview(FormContext context, QWidget* parent = nullptr);

    TypeTreeView* typeTree() const { return typeTree_; }
    QTableWidget* priceRows() const { return priceRows_; }

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onAdd() override;
    void onDelete() override;
    void showEvent(QShowEvent* event) override;

private:
    void showType(const QString& code);
    void showPriceRows();
    void editItemTypes();
    void reloadTypeTree();

    TypeTreeView* typeTree_;
    QTableWidget* priceRows_;
};

} // namespace cl
