#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

// The journal of a date range; "删除" deletes the whole range, whatever the search shows.
class Tfrm_journalview : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_journalview(FormContext context, QWidget* parent = nullptr);

protected:
    ListDeclaration declaration() const override;
    void onDelete() override;
    void showEvent(QShowEvent* event) override;
};

} // namespace cl
