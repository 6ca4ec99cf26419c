#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The cash journal: every movement of money between two dates, read-only.
class Tfrm_CashWater : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_CashWater(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
};

} // namespace cl
