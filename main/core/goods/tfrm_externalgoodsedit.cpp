/*
 * Builds a modal dialog for typing in one article that is not picked from the catalogue, and hands
 * the typed values to askExternalGoodsLine. The list price and quantity fields feed recompute,
 * which fills the read-only charged price and amount from them and the fixed discount factor. Only
 * confirm stores the typed values in entered_ and accepts the dialog. askExternalGoodsLine checks
 * that external goods are allowed, runs the dialog, then lets ExternalGoodsService find or create
 * the goods row and returns its id with the typed values.
 */
#include "main/core/goods/tfrm_externalgoodsedit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/framework/picker/fresh_combo_boxes.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/services/failure_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every text box in the dialog is made here, so each gets an object name that field lookups and
// tests can find; discount, charged price and amount are passed true and cannot be typed into.
QLineEdit* lineEdit(const QString& name, bool readOnly = false)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    return edit;
}

// An empty box reads as zero; anything else must be a number.
std::optional<Money> numberIn(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    return text.isEmpty() ? std::optional<Money>() : Money::parse(text);
}

} // namespace

Tfrm_externalgoodsedit::Tfrm_externalgoodsedit(FormContext context, Money discount, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , name_(lineEdit(u"edt_goodsname"_s))
    , spec_(lineEdit(u"edt_spec"_s))
    , unit_(new FreshLookupComboBox(*context_.db, LookupKind::Unit))
    , code_(lineEdit(u"edt_code"_s))
    , brand_(new FreshLookupComboBox(*context_.db, LookupKind::Brand))
    , area_(lineEdit(u"edt_producingarea"_s))
    , type_(new GoodsTypeBox(*context_.db))
    , listPrice_(lineEdit(u"edt_price"_s))
    , discount_(lineEdit(u"edt_discount"_s, true))
    , chargedPrice_(lineEdit(u"edt_chargedprice"_s, true))
    , quantity_(lineEdit(u"edt_number"_s))
    , amount_(lineEdit(u"edt_amount"_s, true))
    , cost_(lineEdit(u"edt_cost"_s))
    , confirm_(new QPushButton(u"确定"_s))
{
    setWindowTitle(u"添加外部货品"_s);
    unit_->setObjectName(u"cbb_unit"_s);
    brand_->setObjectName(u"cbb_brand"_s);
    type_->setObjectName(u"cbb_goodstype"_s);
    confirm_->setObjectName(u"btn_ok"_s);
    makeNumberField(listPrice_, 2, NumberSign::NotNegative, context_);
    makeNumberField(quantity_, 3, NumberSign::Signed, context_);
    makeNumberField(cost_, 2, NumberSign::NotNegative, context_);
    const Money one = Money::fromInt(1);
    // A zero factor or one above 1 is shown as 1, and any other factor is kept: 0 gives "1.00",
    // 1.25 gives "1.00", 0.85 gives "0.85".
    const Money factor = discount.isZero() || discount > one ? one : discount;
    discount_->setText(factor.toString(2));

    auto* explain = new QPushButton(u"说明"_s);
    explain->setObjectName(u"btn_explain"_s);
    auto* costRow = new QWidget;
    auto* costLayout = new QHBoxLayout(costRow);
    costLayout->setContentsMargins(0, 0, 0, 0);
    costLayout->addWidget(cost_, 1);
    costLayout->addWidget(explain);

    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    page->addLayout(grid);
    int row = 0;
    // Each call fills the next free cell pair, two label/field pairs per grid row: the fifth call
    // (row 4) lands in grid row 2, columns 0 and 1, and the sixth (row 5) in grid row 2, columns 2
    // and 3.
    const auto add = [&](const QString& text, QWidget* field, QWidget* input, bool required) {
        auto* label = new QLabel(text);
        label->setBuddy(input);
        if (required) label->setStyleSheet(u"color: red"_s);
        // Screen readers find a label only beside its control, not beside the cell holding it.
        if (field != input) input->setAccessibleName(QString(text).remove(u':'));
        grid->addWidget(label, row / 2, (row % 2) * 2);
        grid->addWidget(field, row / 2, (row % 2) * 2 + 1);
        ++row;
    };
    add(u"货品名称:"_s, name_, name_, true);
    add(u"规格:"_s, spec_, spec_, false);
    add(u"单位:"_s, unit_, unit_, false);
    add(u"编号:"_s, code_, code_, false);
    add(u"品牌:"_s, brand_, brand_, false);
    add(u"产地:"_s, area_, area_, false);
    add(u"货品类型:"_s, type_, type_, false);
    add(u"单价:"_s, listPrice_, listPrice_, false);
    add(u"商品折扣:"_s, discount_, discount_, false);
    add(u"执行单价:"_s, chargedPrice_, chargedPrice_, true);
    add(u"数量:"_s, quantity_, quantity_, true);
    add(u"金额:"_s, amount_, amount_, false);
    add(u"J0:"_s, costRow, cost_, true);

    QHBoxLayout* buttons = confirmCloseRow(this, confirm_);
    page->addLayout(buttons);

    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(explain, &QPushButton::clicked, this,
            [this] { context_.tell(u"J0是成本价,请填写.以后要计算货品利润"_s, {}, this); });
    // Only the list price and the quantity can change; the discount box is read-only and is set
    // once above.
    for (QLineEdit* box : {listPrice_, quantity_})
        connect(box, &QLineEdit::textChanged, this, &Tfrm_externalgoodsedit::recompute);
    unit_->reload();
    brand_->reload();
    type_->reload();
    // Index -1 leaves the type box empty after reload, so no goods type is chosen until the user
    // picks one.
    type_->setCurrentIndex(-1);
}

QLineEdit* Tfrm_externalgoodsedit::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

// Without a readable list price or discount, both results are cleared. An empty quantity is passed
// on as zero, and then only the charged price is shown while the amount stays blank. For example,
// price 10 and quantity empty fill the charged price and clear the amount.
void Tfrm_externalgoodsedit::recompute()
{
    const std::optional<Money> price = numberIn(listPrice_);
    const std::optional<Money> quantity = numberIn(quantity_);
    const std::optional<Money> discount = Money::parse(discount_->text());
    if (!price || !discount) {
        chargedPrice_->clear();
        amount_->clear();
        return;
    }
    const ExternalLinePrices prices = externalLinePrices(*price, *discount, quantity.value_or(Money()));
    chargedPrice_->setText(prices.chargedPrice.toString(2));
    amount_->setText(quantity ? prices.amount.toString(2) : QString());
}

// The charged price is checked through its read-only box, so it counts as filled only after
// recompute has written it from a readable list price. The amount is not required and is read back
// as zero when its box is blank. Name, spec and unit are stored trimmed, while code, brand and
// area are stored as typed.
bool Tfrm_externalgoodsedit::confirm()
{
    const std::optional<Money> cost = numberIn(cost_);
    const std::optional<Money> charged = numberIn(chargedPrice_);
    const std::optional<Money> quantity = numberIn(quantity_);
    const std::optional<Money> price = numberIn(listPrice_);
    if (name_->text().trimmed().isEmpty() || !cost || !charged || !quantity || !price) {
        context_.tell(u"红色项目为必填"_s, {}, this);
        return false;
    }
    entered_ = ExternalGoods{name_->text().trimmed(),
                             spec_->text().trimmed(),
                             unit_->value().trimmed(),
                             code_->text(),
                             brand_->value(),
                             area_->text(),
                             type_->code(),
                             *price,
                             *charged,
                             *quantity,
                             Money::parse(amount_->text()).value_or(Money()),
                             *cost,
                             std::nullopt};
    accept();
    return true;
}

// Any exception from the service setup, requireAllowed, building the dialog or running it lands in
// the outer catch-all. That handler shows describeCurrentFailure's headline and detail and returns
// nothing. A cancelled dialog also returns nothing, and no message is shown for it.
std::optional<ExternalGoodsLine> askExternalGoodsLine(const FormContext& context,
                                                      const QString& documentEditKey, Money discount,
                                                      QWidget* parent)
{
    const auto tell = [&](const QString& headline, const QString& detail) {
        context.tell(headline, detail, parent);
    };
    try {
        ExternalGoodsService service(*context.db, *context.catalog);
        service.requireAllowed();
        Tfrm_externalgoodsedit dialog(context, discount, parent);
        if (context.runModal(dialog) != QDialog::Accepted) return std::nullopt;
        try {
            const ExternalGoodsRow row = service.resolve(dialog.entered(), documentEditKey);
            // row.created marks that resolve added a new catalogue row, and the user is asked to
            // complete its data later.
            if (row.created) tell(u"您所添加的外部货品在货品资料中没有,程序已自动添加,请稍后完善资料!"_s, {});
            return ExternalGoodsLine{row.goodsId, dialog.entered()};
        } catch (const DbError&) {
            const FailureText failure = describeCurrentFailure();
            tell(u"您所添加的外部货品出错!数据录入失败!"_s, failure.headline);
            return std::nullopt;
        }
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return std::nullopt;
    }
}

} // namespace cl
