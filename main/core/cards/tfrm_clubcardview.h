#pragma once

#include "main/core/framework/list_window.h"

namespace cl {

class CardStation;

// "会员卡管理": the card accounts that are not closed. "读卡查询" shows the account of the card on
// the reader, "办卡" issues a new card, "会员卡充值" tops up the card on the reader.
class Tfrm_ClubCardView : public ListWindow {
    Q_OBJECT
public:
    Tfrm_ClubCardView(FormContext context, CardStation& station, QWidget* parent = nullptr);

    // Shows the accounts of the card on the reader (读卡查询).
    void findByCard();

protected:
    ListDeclaration declaration() const override;
    std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record) override;

private:
    CardStation& station_;
};

} // namespace cl
