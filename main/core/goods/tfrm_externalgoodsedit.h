#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/goods/external_goods.h"

class QLineEdit;
class QPushButton;

namespace cl {

class GoodsTypeBox;
class LookupComboBox;

// "添加外部货品": an article typed in by hand for a document line. The charged price and the
// amount follow the list price, discount and quantity; "确定" requires the red fields.
class Tfrm_externalgoodsedit : public BaseDialog {
    Q_OBJECT
public:
    // `discount`: the factor the document grants (at most 1; zero means 1). Throws DbError.
    Tfrm_externalgoodsedit(FormContext context, Money discount = {}, QWidget* parent = nullptr);

    // What was entered, trimmed; meaningful once the dialog was confirmed.
    const ExternalGoods& entered() const { return entered_; }
    QLineEdit* field(const QString& objectName) const;
    GoodsTypeBox* typeBox() const { return type_; }
    QPushButton* confirmButton() const { return confirm_; }

    // Checks the required fields and closes as confirmed; false (with the message) when one is missing.
    bool confirm();

private:
    void recompute();

    FormContext context_;
    ExternalGoods entered_;
    QLineEdit* name_;
    QLineEdit* spec_;
    LookupComboBox* unit_;
    QLineEdit* code_;
    LookupComboBox* brand_;
    QLineEdit* area_;
    GoodsTypeBox* type_;
    QLineEdit* listPrice_;
    QLineEdit* discount_;
    QLineEdit* chargedPrice_;
    QLineEdit* quantity_;
    QLineEdit* amount_;
    QLineEdit* cost_;
    QPushButton* confirm_;
};

// The external goods command of a document editor: refuses when the shop does not allow
// external goods, asks for the article in the dialog and finds or adds its catalogue row,
// telling the user when one was added or the adding failed. The line to add, or nothing.
struct ExternalGoodsLine {
    QString goodsId;
    ExternalGoods goods;
};
std::optional<ExternalGoodsLine> askExternalGoodsLine(const FormContext& context,
                                                      const QString& documentEditKey, Money discount,
                                                      QWidget* parent);

} // namespace cl
