#pragma once

#include "main/core/cards/card_account.h"
#include "main/core/framework/edit_window.h"

class QComboBox;
class QLineEdit;

namespace cl {

class CardStation;

// "会员卡充值": tops up the account of the card on the reader. The new balance is the previous one
// plus the top-up and the gift; "充值" asks first, writes the chip and the account, and offers the
// receipt.
class Tfrm_cardsave : public EditWindow {
    Q_OBJECT
public:
    Tfrm_cardsave(FormContext context, CardStation& station, CardAccount account, QWidget* parent = nullptr);

    // The last top-up this window made, once it made one.
    const std::optional<CardTopUp>& done() const { return done_; }

protected:
    bool save() override;

private:
    void showNewBalance();
    Money typed(const QLineEdit* box) const;

    CardStation& station_;
    CardAccount account_;
    QLineEdit* cardNumber_;
    QLineEdit* before_;
    QLineEdit* paid_;
    QLineEdit* given_;
    QLineEdit* after_;
    QComboBox* way_;
    std::optional<CardTopUp> done_;
};

// The command "会员卡充值": reads the card on the reader and checks it and its account; the top-up
// window on it, or none when the card was not read or is refused (the user was told).
std::unique_ptr<Tfrm_cardsave> topUpWindowForCardOnReader(const FormContext& context, CardStation& station,
                                                          QWidget* parent);

} // namespace cl
