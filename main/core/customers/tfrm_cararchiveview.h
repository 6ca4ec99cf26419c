#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The vehicle list: every change of the search text searches at once.
class Tfrm_cararchiveview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_cararchiveview(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;

private:
    void searchAsTyped();
};

} // namespace cl
