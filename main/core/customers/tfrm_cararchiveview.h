#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The vehicle list: every change of the search text searches at once. In selection mode it
// offers "选定" instead of the editing commands: choosing a row (the button or a double click)
// keeps the vehicle and closes the list.
class Tfrm_cararchiveview : public ListWindow {
    Q_OBJECT
public:
    enum class Purpose { Browse, Select };

    // What "选定" chose.
    struct ChosenVehicle {
        QString id;
        QString plate;
        QString clientName;
    };

    explicit Tfrm_cararchiveview(FormContext context, Purpose purpose = Purpose::Browse,
                                 QWidget* parent = nullptr);

    const ChosenVehicle& chosen() const { return chosen_; }
    // Chooses the current row (selection mode); false when there is none.
    bool chooseCurrent();

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;

private:
    void searchAsTyped();

    Purpose purpose_;
    ChosenVehicle chosen_;
};

} // namespace cl
