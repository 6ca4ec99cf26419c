#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/suppliers/supplier.h"

class QLineEdit;
class QPlainTextEdit;

namespace cl {

class LookupComboBox;

// "供应商资料编辑": one supplier. A refused or failed save is shown and the window stays open
// with everything typed; a save tells the other workstations.
class Tfrm_provideedit : public EditWindow {
    Q_OBJECT
public:
    // `supplierId` empty: a new supplier. Throws DbError, or std::runtime_error when the
    // supplier is no longer there.
    Tfrm_provideedit(FormContext context, const QString& supplierId, QWidget* parent = nullptr);

    // What the fields hold now, as the service would save it.
    Supplier supplier() const;

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    Supplier loaded_;
    QLineEdit* name_;
    LookupComboBox* area_;
    QLineEdit* tel_;
    QLineEdit* mobile_;
    QLineEdit* fax_;
    QLineEdit* postcode_;
    QLineEdit* email_;
    QLineEdit* address_;
    QLineEdit* bank_;
    QLineEdit* bankAccount_;
    QPlainTextEdit* remark_;
};

} // namespace cl
