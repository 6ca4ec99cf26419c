/*
 * Declares three StockLineDialog subclasses for stock document lines drawn from one batch: a
 * transfer, a quantity loss or gain, and a new unit cost. Each is built from a FormContext and the
 * batch's fields as a QVariantMap, overrides refusal() and fill(DocumentLine&) from the base, and
 * hands its input widgets out through accessors. The two correction dialogs also keep a private
 * recompute() of their own.
 */
#pragma once

#include "main/core/stock/stock_line_dialog.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace cl {

class LookupComboBox;

// "调拨窗口": how much of the batch moves to which location.
class Tfrm_flittingadd : public StockLineDialog {
    Q_OBJECT
public:
    Tfrm_flittingadd(FormContext context, const QVariantMap& batch, QWidget* parent = nullptr);
    // The accessors return the dialog's own widgets, so callers can read or set the inputs
    // directly.
    QLineEdit* quantityBox() const { return quantity_; }
    QLineEdit* amountBox() const { return amount_; }
    LookupComboBox* targetBox() const { return target_; }

protected:
    QString refusal() const override;
    void fill(DocumentLine& line) const override;

private:
    QLineEdit* quantity_;
    QLineEdit* amount_;
    LookupComboBox* target_;
    // remark_ has no accessor in any of the three dialogs; only the dialog itself reaches it.
    QLineEdit* remark_;
};

// "损溢窗口" of a quantity correction: a loss or a gain of some units.
class Tfrm_numberlossoveradd : public StockLineDialog {
    Q_OBJECT
public:
    Tfrm_numberlossoveradd(FormContext context, const QVariantMap& batch, QWidget* parent = nullptr);
    QRadioButton* lossButton() const { return loss_; }
    QRadioButton* gainButton() const { return gain_; }
    QLineEdit* amountBox() const { return amount_; }
    QLineEdit* afterBox() const { return after_; }

protected:
    QString refusal() const override;
    void fill(DocumentLine& line) const override;

private:
    void recompute();

    QRadioButton* loss_;
    QRadioButton* gain_;
    QLineEdit* amount_;
    QLineEdit* after_;
    QLineEdit* remark_;
};

// "损溢窗口" of a cost correction: the batch's new unit cost.
class Tfrm_moneylossoveradd : public StockLineDialog {
    Q_OBJECT
public:
    Tfrm_moneylossoveradd(FormContext context, const QVariantMap& batch, QWidget* parent = nullptr);
    QLineEdit* afterBox() const { return after_; }
    QLineEdit* valueBox() const { return value_; }
    QLabel* valueLabel() const { return valueLabel_; }

protected:
    QString refusal() const override;
    void fill(DocumentLine& line) const override;

private:
    void recompute();

    QLineEdit* after_;
    QLabel* valueLabel_;
    QLineEdit* value_;
    QLineEdit* remark_;
};

} // namespace cl
