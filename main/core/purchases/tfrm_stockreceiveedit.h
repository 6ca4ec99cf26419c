#pragma once

#include "main/core/framework/editor/document_window.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace cl {

class LookupComboBox;
class PaymentFields;
class PickerWidget;
class PurchaseService;
class StockLineDialog;

// "采购编辑": a purchase receipt or return. The goods picker on the left makes lines through the
// quantity dialog; "引用历史采购单" copies a past document's lines. "保存单据(F2)" stores a draft;
// "保存且审核(F4)" stores and verifies it (stock, payment, cash journal) in one unit of work.
class Tfrm_stockreceiveedit : public DocumentWindow {
    Q_OBJECT
public:
    explicit Tfrm_stockreceiveedit(FormContext context, QWidget* parent = nullptr);

    // A new document of `type` ("采购收货" or "采购退货").
    void openNewOfType(const QString& type);
    // Only verification is left to do: everything else is disabled.
    void enterVerifyMode();

    PickerWidget* picker() const { return picker_; }
    QComboBox* supplierBox() const { return supplier_; }
    QComboBox* buyerBox() const { return buyer_; }
    QComboBox* typeBox() const { return type_; }
    QDateEdit* dateBox() const { return date_; }
    PaymentFields* payment() const { return payment_; } // "应付", "实付(F5)", "未付" and the choice
    QPushButton* historyButton() const { return history_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* newGoodsButton() const { return newGoods_; }

    // "新增货品并录入采购": a goods new to the catalogue and its line; false when none was added.
    bool addNewGoods();

    // "采购单打印": the saved document in its printed form.
    void printDocument();

    // The quantity dialog for a goods row; the tests drive it before it is shown.
    std::unique_ptr<StockLineDialog> lineDialog(const QVariantMap& goods);
    // Asks for the line of a goods row and adds it; false when none was added.
    bool addGoods(const QVariantMap& goods);
    // Copies the lines of a past document (new ids, the current type's sign).
    void copyFrom(const QString& documentId);

protected:
    void showHeader(const Document& document) override;
    QVariantMap headerValues() const override;
    std::optional<DocumentLine> newLine() override;
    bool checkBeforeSave(SaveKind kind) override;
    void saved(const SavedDocument& saved, SaveKind kind) override;

private:
    PurchaseService& purchases() const;
    void chooseSupplier();
    void chooseHistory();

    PickerWidget* picker_;
    QLineEdit* number_;
    QComboBox* supplier_;
    QComboBox* buyer_;
    QDateEdit* date_;
    QComboBox* type_;
    LookupComboBox* invoiceType_;
    QLineEdit* invoiceValue_;
    QLineEdit* remark_;
    PaymentFields* payment_;
    QPushButton* history_;
    QPushButton* print_;
    QPushButton* newGoods_;
    QString operatorName_;
};

} // namespace cl
