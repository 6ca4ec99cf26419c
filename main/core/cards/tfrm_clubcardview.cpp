/*
 * Lists the card accounts from ClubCard_St whose 状态 is not 撤户, keyed by the shown 帐号 column, with
 * a count and sums of balance and deposit. Adding opens the card-issuing window. The two command
 * buttons each read the card on the reader: one narrows the list to that card's number, the other
 * checks the top-up right and opens the top-up window. All three card actions use the single card
 * station passed to the constructor.
 */
#include "main/core/cards/tfrm_clubcardview.h"

#include "common/lan_notice.h"
#include "main/core/cards/card_account_service.h"
#include "main/core/cards/card_station.h"
#include "main/core/cards/tfrm_cardsave.h"
#include "main/core/cards/tfrm_opencard.h"
#include "main/core/cards/tfrm_readcard_mf1.h"
#include "main/core/services/failure_text.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kAccountColumn = u"帐号"_s;
const ColumnCondition kNotClosed{{u"状态"_s}, ColumnCondition::Test::NotEquals, u"撤户"_s};

} // namespace

Tfrm_ClubCardView::Tfrm_ClubCardView(FormContext context, CardStation& station, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , station_(station)
{
    setWindowTitle(u"会员卡管理"_s);
    button(ListButton::Add)->setText(u"办卡"_s);
    addCommandButton(u"读卡查询"_s, u"btn_readcard"_s, [this] { findByCard(); });
    QPushButton* topUp = addCommandButton(u"会员卡充值"_s, u"btn_cardsave"_s, [this] {
        // The right is checked before the reader is touched; without it the user only gets the
        // message.
        if (!this->context().isGranted(kCardSaveEditKey)) {
            tell(kNoTopUpRightText);
            return;
        }
        if (std::unique_ptr<Tfrm_cardsave> window =
                topUpWindowForCardOnReader(this->context(), station_, this))
            this->context().runModal(*window);
        // Runs whether the top-up went ahead, was refused or was cancelled, so the balance column
        // shows what the database now holds.
        refresh();
    });
    topUp->setAccessibleName(u"会员卡充值"_s);
}

ListDeclaration Tfrm_ClubCardView::declaration() const
{
    return ListDeclaration{}
        .view(u"ClubCard_St"_s)
        .idColumn(kAccountColumn)
        .showIdColumn()
        .where(kNotClosed)
        .countUnder(kAccountColumn)
        .sumUnder({u"余额"_s, u"押金"_s})
        .showAs(u"开户日期"_s, CellKind::Date)
        .showAs(u"有效期到"_s, CellKind::Date)
        .showAs(u"洗车有效期"_s, CellKind::Date)
        .notice(QString(notice::kChangeOpenCard))
        // The change window (信息变更, 查看) and the closing come with it; no account is voided.
        .without({ListButton::Change, ListButton::Delete, ListButton::Print});
}

std::unique_ptr<EditWindow> Tfrm_ClubCardView::createEditor(EditWindow::Mode mode, const ListRow&)
{
    // Only Add gets an editor; every other mode gets none, and the Change, Delete and Print
    // buttons are removed in the declaration.
    if (mode != EditWindow::Mode::Add) return nullptr;
    return std::make_unique<Tfrm_opencard>(context(), station_, this);
}

void Tfrm_ClubCardView::findByCard()
{
    const std::optional<CardImage> card = readCard(context(), station_, this);
    if (!card) return;
    // checkFindable refuses a card by throwing; a refused card is described to the user and leaves
    // the list as it was.
    try {
        CardAccountService(*context().db, *context().catalog, station_.layout(), station_.cipherKey())
            .checkFindable(*card);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return;
    }
    // The card number read from the chip becomes the search condition for the list.
    setExtraConditions({{{u"卡号"_s}, ColumnCondition::Test::Equals, card->cardNumber}});
    search();
}

} // namespace cl
