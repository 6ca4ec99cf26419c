#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// "供应商资料": the live suppliers. Opened by the main menu it adds, changes, views and voids
// them; opened by a purchase editor ("供应商查询") it also offers "选定" (or a double click),
// which closes it with the chosen supplier's name.
class Tfrm_provideview : public ListWindow {
    Q_OBJECT
public:
    enum class Use { Catalogue, Picker };

    Tfrm_provideview(FormContext context, Use use = Use::Catalogue, QWidget* parent = nullptr);

    // The supplier name "选定" chose; empty otherwise.
    const QString& chosenName() const { return chosenName_; }

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;

private:
    void choose();

    Use use_;
    QString chosenName_;
};

} // namespace cl
