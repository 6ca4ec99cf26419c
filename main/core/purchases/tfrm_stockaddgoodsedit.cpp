/*
 * A dialog that takes a new goods and its purchase line together. Edits to price or quantity
 * recompute the read-only amount as they happen. confirm checks the red fields, rounds price and
 * quantity, fills entered_ and the chosen storage, then accepts, after which the caller reads
 * them. The unit, brand, storage and type boxes are loaded with no selection, so each required
 * choice has to be made by hand.
 */
#include "main/core/purchases/tfrm_stockaddgoodsedit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/goods/goods_type_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

Money typed(const QLineEdit* box)
{
    // Text that does not parse counts as zero, so the amount shows 0.00 while a field is empty or
    // half typed.
    return Money::parse(box->text().trimmed()).value_or(Money());
}

} // namespace

Tfrm_stockaddgoodsedit::Tfrm_stockaddgoodsedit(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , name_(namedLineEdit(u"edt_goodsname"_s))
    , spec_(namedLineEdit(u"edt_spec"_s))
    , unit_(new LookupComboBox(*context_.db, LookupKind::Unit))
    , code_(namedLineEdit(u"edt_code"_s))
    , brand_(new LookupComboBox(*context_.db, LookupKind::Brand))
    , area_(namedLineEdit(u"edt_producingarea"_s))
    , type_(new GoodsTypeBox(*context_.db))
    , price_(namedLineEdit(u"edt_price"_s))
    , quantity_(namedLineEdit(u"edt_number"_s))
    , amount_(namedLineEdit(u"edt_goodssum"_s))
    , storage_(new LookupComboBox(*context_.db, LookupKind::Storage))
    , confirm_(new QPushButton(u"确定"_s))
{
    setWindowTitle(u"新增货品并录入采购"_s);
    unit_->setObjectName(u"cbb_unit"_s);
    brand_->setObjectName(u"cbb_brand"_s);
    type_->setObjectName(u"cbb_goodstype"_s);
    storage_->setObjectName(u"cbb_storage"_s);
    confirm_->setObjectName(u"btn_ok"_s);
    amount_->setReadOnly(true);
    // Price takes 2 decimals and cannot be negative; quantity takes 3 decimals and may be
    // negative, which lets the line stand for a return.
    makeNumberField(price_, 2, NumberSign::NotNegative, context_);
    makeNumberField(quantity_, 3, NumberSign::Signed, context_);
    auto* form = new QFormLayout;
    const auto required = [form](const QString& caption, QWidget* input) {
        auto* label = new QLabel(caption);
        label->setStyleSheet(u"color: red"_s);
        label->setBuddy(input);
        form->addRow(label, input);
    };
    required(u"货品名称:"_s, name_);
    form->addRow(u"规格:"_s, spec_);
    form->addRow(u"单位:"_s, unit_);
    form->addRow(u"编号:"_s, code_);
    form->addRow(u"品牌:"_s, brand_);
    form->addRow(u"产地:"_s, area_);
    required(u"货品类型:"_s, type_);
    required(u"进价:"_s, price_);
    required(u"数量:"_s, quantity_);
    form->addRow(u"金额:"_s, amount_);
    required(u"货位:"_s, storage_);
    QHBoxLayout* buttons = confirmCloseRow(this, confirm_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addWidget(new QLabel(u"红色项目为必填"_s));
    page->addLayout(buttons);

    for (LookupComboBox* box : {unit_, brand_, storage_}) {
        box->reload();
        box->setCurrentIndex(-1);
    }
    type_->reload();
    type_->setCurrentIndex(-1);
    connect(price_, &QLineEdit::textChanged, this, &Tfrm_stockaddgoodsedit::recompute);
    connect(quantity_, &QLineEdit::textChanged, this, &Tfrm_stockaddgoodsedit::recompute);
    connect(quantity_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the quantity empty puts 1 back; setText fires textChanged, so the amount is
        // recomputed as well.
        if (quantity_->text().trimmed().isEmpty()) quantity_->setText(u"1"_s);
    });
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
}

QLineEdit* Tfrm_stockaddgoodsedit::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

void Tfrm_stockaddgoodsedit::recompute()
{
    amount_->setText((typed(price_) * typed(quantity_)).toString(2));
}

bool Tfrm_stockaddgoodsedit::confirm()
{
    // Price and quantity must parse, not merely be non-empty: "abc" fails here while "0" passes.
    // The type is checked by its code, the storage by its trimmed value.
    const bool complete = !name_->text().trimmed().isEmpty() && !type_->code().isEmpty() &&
                          Money::parse(price_->text().trimmed()) &&
                          Money::parse(quantity_->text().trimmed()) && !storage_->value().trimmed().isEmpty();
    if (!complete) {
        context_.tell(u"红色项目为必填"_s, {}, this);
        return false;
    }
    // The amount is taken from the rounded price and quantity, so it agrees with what the line
    // stores: 12.50 × 1.500 gives 18.75.
    const Money price = typed(price_).roundedToCents();
    const Money quantity = typed(quantity_).rounded(3);
    // Reset first, so nothing from an earlier confirm survives in members that are not set below.
    entered_ = {};
    entered_.name = name_->text().trimmed();
    entered_.spec = spec_->text().trimmed();
    entered_.unit = unit_->value().trimmed();
    entered_.code = code_->text().trimmed();
    entered_.brand = brand_->value().trimmed();
    entered_.area = area_->text().trimmed();
    entered_.typeCode = type_->code();
    entered_.listPrice = price;
    // One entered price fills the list, charged and catalogue sale prices.
    entered_.chargedPrice = price;
    entered_.quantity = quantity;
    entered_.amount = price.multipliedBy(quantity, 2);
    entered_.catalogueSalePrice = price;
    chosenStorage_ = storage_->value().trimmed();
    accept();
    return true;
}

} // namespace cl
