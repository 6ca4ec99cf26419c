#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The client list. In selection mode ("客户查询") it offers "选定" instead of the editing
// commands: choosing a row (the button or a double click) keeps its name and closes the list.
class Tfrm_clientview : public ListWindow {
    Q_OBJECT
public:
    enum class Purpose { Browse, Select };

    Tfrm_clientview(FormContext context, Purpose purpose = Purpose::Browse, QWidget* parent = nullptr);

    // The "客户名称" and "手机" of the chosen row; empty until one was chosen.
    const QString& chosenName() const { return chosenName_; }
    const QString& chosenCellphone() const { return chosenCellphone_; }
    // Chooses the current row (selection mode); false when there is none.
    bool chooseCurrent();

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;
    void showEvent(QShowEvent* event) override;

private:
    Purpose purpose_;
    QString chosenName_;
    QString chosenCellphone_;
};

} // namespace cl
