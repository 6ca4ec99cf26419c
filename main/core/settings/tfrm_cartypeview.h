#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/framework/list_window.h"

class QLineEdit;

namespace cl {

// "汽车类型编辑": the name of one car type.
class Tfrm_cartypeedit : public EditWindow {
    Q_OBJECT
public:
    Tfrm_cartypeedit(FormContext context, QString carTypeId, const QString& name, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }

protected:
    bool save() override;

private:
    QString carTypeId_; // empty when adding
    QLineEdit* name_;
};

// "汽车类型查看": the car types; deleting one removes its repair-item prices with it.
class Tfrm_cartypeview : public ListWindow {
    Q_OBJECT
public:
    using ListWindow::ListWindow;

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void onDelete() override;
};

} // namespace cl
