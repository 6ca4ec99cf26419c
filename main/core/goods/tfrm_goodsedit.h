#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/goods/goods.h"
#include "main/core/services/lookup_values.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace cl {

class GoodsTypeBox;
class LookupComboBox;

// "货品资料编辑": one goods row. A failed save is shown and the window stays open with all that
// was typed; the saved row is announced to the other workstations.
class Tfrm_goodsedit : public EditWindow {
    Q_OBJECT
public:
    // `goodsId` empty: a new row, of `typeCode` when given. Throws DbError, or
    // std::runtime_error when the row is no longer there.
    Tfrm_goodsedit(FormContext context, const QString& goodsId, const QString& typeCode = {},
                   QWidget* parent = nullptr);

    // What the fields hold now; nullopt (after telling the user) when a number cannot be read.
    std::optional<Goods> goods();
    QLineEdit* field(const QString& objectName) const;
    GoodsTypeBox* typeBox() const { return type_; }
    LookupComboBox* lookupBox(LookupKind kind) const;

    // Leaving the margin field: 100 or more is refused and 30 put back.
    void checkMargin();

protected:
    bool save() override;

private:
    void showGoods(const Goods& g);
    void deriveSalePrice();
    QWidget* withEditorButton(LookupComboBox* box, LookupKind kind);

    Goods loaded_;
    QString lastDerived_; // the sale price text this window derived last
    QLineEdit* code_;
    QLineEdit* name_;
    GoodsTypeBox* type_;
    QLineEdit* spec_;
    LookupComboBox* unit_;
    LookupComboBox* brand_;
    LookupComboBox* area_;
    LookupComboBox* manufacturer_;
    QLineEdit* stockLower_;
    QLineEdit* margin_;
    QLineEdit* digit_;
    QLineEdit* salePrice_;
    QLineEdit* referenceCost_;
    QLineEdit* mnemocode_;
    QPlainTextEdit* remark_;
};

} // namespace cl
