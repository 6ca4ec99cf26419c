#pragma once

#include "main/core/stock/stock_line_dialog.h"

#include <functional>

class QCheckBox;
class QLabel;

namespace cl {

class LookupComboBox;

// What a "编辑框" line is for: a purchase line from a goods row, or a sale line from a batch.
enum class NumberEditUse { Purchase, Sale };

struct NumberEditSetup {
    NumberEditUse use = NumberEditUse::Purchase;
    bool isReturn = false;     // quantity preset to -1, with the hint to enter a negative one
    bool priceEditable = true; // a sale price changes only with its right
    QString defaultStorage;    // purchases: the goods' default location
    // Purchases: "默认" stores the chosen location as the goods' default; empty: no box.
    std::function<void(const QString& storage)> rememberStorage;
};

// "编辑框": price, quantity, amount and storage location of one purchase or sale line. The
// amount follows price × quantity to the cent; a sale line keeps its batch's location.
class Tfrm_numberedit : public StockLineDialog {
    Q_OBJECT
public:
    Tfrm_numberedit(FormContext context, const QVariantMap& row, NumberEditSetup setup,
                    QWidget* parent = nullptr);

    QLineEdit* priceBox() const { return price_; }
    QLineEdit* quantityBox() const { return quantity_; }
    QLineEdit* amountBox() const { return amount_; }
    LookupComboBox* storageBox() const { return storage_; }
    QCheckBox* rememberBox() const { return remember_; }
    QLabel* returnHint() const { return returnHint_; }

protected:
    QString refusal() const override;
    void fill(DocumentLine& line) const override;

private:
    void recompute();
    void rememberStorage();

    NumberEditSetup setup_;
    QLineEdit* price_;
    QLineEdit* quantity_;
    QLineEdit* amount_;
    LookupComboBox* storage_;
    QCheckBox* remember_;
    QLabel* returnHint_;
};

} // namespace cl
