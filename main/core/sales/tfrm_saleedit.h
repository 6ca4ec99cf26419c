#pragma once

#include "main/core/framework/editor/document_window.h"
#include "main/core/sales/sale_service.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace cl {

class LookupComboBox;
class PaymentFields;
class PickerWidget;
class StockLineDialog;

// "货品销售编辑": a retail sale or return. The batch picker on the left makes lines through the
// quantity dialog (the shop may forbid selling beyond a batch's stock); "添加外部货品" adds goods
// not in stock. "临时保存(F2)" stores it and closes; "保存结算(F4)" asks for the cash tendered and
// stores and settles it (stock, payment, cash journal) in one unit of work.
class Tfrm_saleedit : public DocumentWindow {
    Q_OBJECT
public:
    explicit Tfrm_saleedit(FormContext context, QWidget* parent = nullptr);

    // A new sale of `type` ("货品销售" or "销售退货").
    void openNewOfType(const QString& type);

    PickerWidget* picker() const { return picker_; }
    QComboBox* typeBox() const { return type_; }
    QComboBox* clientBox() const { return client_; }
    QComboBox* clerkBox() const { return clerk_; }
    QCheckBox* clerkDefaultBox() const { return clerkDefault_; }
    PaymentFields* payment() const { return payment_; } // "应收", "实收(F5)", "未收" and the choice
    QPushButton* externalButton() const { return external_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* posPrintButton() const { return posPrint_; }

    // "销售单打印" (sale.frf) and "Pos打印" (pos_sale.frf): the sale in its printed form.
    void printSale(const QString& templateFile);

    // The quantity dialog for a batch row; the tests drive it before it is shown.
    std::unique_ptr<StockLineDialog> lineDialog(const QVariantMap& batch);
    // Asks for the line of a batch and adds it; false when none was added.
    bool addBatch(const QVariantMap& batch);
    // "添加外部货品".
    bool addExternalGoods();

protected:
    void showHeader(const Document& document) override;
    QVariantMap headerValues() const override;
    std::optional<DocumentLine> newLine() override;
    bool checkBeforeSave(SaveKind kind) override;
    void saved(const SavedDocument& saved, SaveKind kind) override;

private:
    SaleService& sales() const;
    bool requireClerk();
    std::optional<DocumentLine> lineOf(const QVariantMap& batch);
    void chooseClient();
    void rememberClerk(bool ticked);

    PickerWidget* picker_;
    QLineEdit* number_;
    QComboBox* type_;
    QComboBox* client_;
    QComboBox* clerk_;
    QCheckBox* clerkDefault_;
    QDateEdit* date_;
    PaymentFields* payment_;
    LookupComboBox* invoiceType_;
    QLineEdit* invoiceValue_;
    QLineEdit* remark_;
    QPushButton* external_;
    QPushButton* print_;
    QPushButton* posPrint_;
    Tender tender_;
};

} // namespace cl
