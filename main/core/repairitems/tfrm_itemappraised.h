#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/repairitems/labour_pricing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cl {

// What the labour pricing dialog opens with.
struct LabourPricingInput {
    QString code;
    QString name;
    bool nameEditable = false; // a new item typed in the dialog
    PricingMode mode = PricingMode::StandardHours;
    Money quantity;
    Money basePrice;
    Money presetAmount;
    Money discount = Money::fromInt(1);
    QString clearingProperty; // empty: the first one

    // The presets for a catalogue price row: by hours for items of the type "维修项目" (quantity =
    // hours, amount = hours × rate), else by amount (quantity 1, the row's fixed amount).
    static LabourPricingInput fromCatalogue(const QString& code, const QString& name,
                                            const QString& itemTypeName, Money hourRate, Money hours,
                                            Money fixedAmount, Money discount);
};

// "项目估价": prices one labour line. The execution price is the base price × the discount, the
// amount quantity × execution price, both to cents; a preset amount stays while the execution
// price keeps the base price. Work orders and item groups open it.
class Tfrm_itemappraised : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_itemappraised(FormContext context, const LabourPricingInput& input, QWidget* parent = nullptr);

    // The line as confirmed (valid after "保存" accepted the dialog).
    LabourQuote quote() const;
    QString itemName() const;
    QString itemCode() const;

private:
    void relabel();
    void basePriceChanged();
    void recomputeAmount();
    void save();

    FormContext context_;
    QLineEdit* code_;
    QLineEdit* name_;
    QComboBox* mode_;
    QLabel* quantityLabel_;
    QLineEdit* quantity_;
    QLabel* basePriceLabel_;
    QLineEdit* basePrice_;
    QLineEdit* discount_;
    QLabel* priceLabel_;
    QLineEdit* price_;
    QLineEdit* amount_;
    QComboBox* clearing_;
    QPlainTextEdit* remark_;
    QPushButton* saveButton_;
};

} // namespace cl
