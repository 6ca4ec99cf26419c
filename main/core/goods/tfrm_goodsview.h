#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

class TypeTreeView;

// "货品资料查看": the goods in use, narrowed by the goods type tree on the left. "删除" voids a
// row and frees its library row; "货品类型" edits the type tree.
class Tfrm_goodsview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_goodsview(FormContext context, QWidget* parent = nullptr);

    TypeTreeView* typeTree() const { return typeTree_; }

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onAdd() override;
    void showEvent(QShowEvent* event) override;

private:
    void showType(const QString& code);
    void editGoodsTypes();
    void reloadTypeTree();
    void tellCurrentFailure();

    TypeTreeView* typeTree_;
};

} // namespace cl
