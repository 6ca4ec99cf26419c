#pragma once

#include "main/core/cards/card_account.h"
#include "main/core/framework/edit_window.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace cl {

class CardStation;

// "会员开卡": issues a new card to a vehicle. "读卡" takes the new card on the reader, "选择" the
// vehicle ("选定" in the vehicle list), "开卡" writes account, cash rows and chip, "打印" the
// receipt of the card just issued.
class Tfrm_opencard : public EditWindow {
    Q_OBJECT
public:
    Tfrm_opencard(FormContext context, CardStation& station, QWidget* parent = nullptr);

    // What the fields hold now, as the service takes it.
    CardIssue issue() const;
    const std::optional<IssuedCard>& issued() const { return issued_; }

    void readNewCard();
    void chooseVehicle();
    void print();

protected:
    bool save() override;

private:
    CardStation& station_;
    quint32 serial_ = 0;
    QString vehicleId_;
    QLineEdit* cardNumber_;
    QComboBox* grade_;
    QComboBox* type_;
    QLineEdit* plate_;
    QLineEdit* clientName_;
    QDateEdit* openDate_;
    QCheckBox* hasEndDate_;
    QDateEdit* endDate_;
    QLineEdit* password_;
    QLineEdit* passwordAgain_;
    QLineEdit* openingAmount_;
    QLineEdit* gift_;
    QLineEdit* deposit_;
    QComboBox* way_;
    QLineEdit* order_;
    QLineEdit* remark_;
    QPushButton* printButton_;
    std::optional<IssuedCard> issued_;
};

} // namespace cl
