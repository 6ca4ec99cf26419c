/*
 * Builds the edit window for one goods row, either loaded by id or started new with a given type.
 * The constructor fills the lookup boxes and the type tree, loads the row into loaded_ and shows
 * it through showGoods. Typing the name keeps the mnemonic code in step, and edits to margin,
 * decimals or reference cost re-derive the sale price unless the user typed their own. On save,
 * goods() reads the fields back on top of loaded_ and checks the numbers, and GoodsService adds or
 * changes the row. A successful save replaces loaded_ and closes the window.
 */
#include "main/core/goods/tfrm_goodsedit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/picker/fresh_combo_boxes.h"
#include "main/core/goods/goods_pricing.h"
#include "main/core/goods/goods_service.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/lookup_editing.h"
#include "main/core/text/pinyin_initials.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Margins at or above this value are refused by checkMargin.
const Money kMarginLimit = Money::fromInt(100);

} // namespace

Tfrm_goodsedit::Tfrm_goodsedit(FormContext context, const QString& goodsId, const QString& typeCode,
                               QWidget* parent)
    : EditWindow(std::move(context), parent)
    , code_(namedLineEdit(u"edt_code"_s))
    , name_(namedLineEdit(u"edt_goodsname"_s))
    , type_(new GoodsTypeBox(*this->context().db))
    , spec_(namedLineEdit(u"edt_spec"_s))
    , unit_(new FreshLookupComboBox(*this->context().db, LookupKind::Unit))
    , brand_(new FreshLookupComboBox(*this->context().db, LookupKind::Brand))
    , area_(new FreshLookupComboBox(*this->context().db, LookupKind::Area))
    , manufacturer_(new FreshLookupComboBox(*this->context().db, LookupKind::Manufacturer))
    , stockLower_(namedLineEdit(u"edt_stocklower"_s))
    , margin_(namedLineEdit(u"edt_profitmargin"_s))
    , digit_(namedLineEdit(u"edt_digit"_s))
    , salePrice_(namedLineEdit(u"edt_saleprice"_s))
    , referenceCost_(namedLineEdit(u"edt_referencecost"_s))
    , mnemocode_(namedLineEdit(u"edt_mnemocode"_s))
    , remark_(new QPlainTextEdit)
{
    setWindowTitle(u"货品资料编辑"_s);
    type_->setObjectName(u"cbb_goodstype"_s);
    unit_->setObjectName(u"cbb_unit"_s);
    brand_->setObjectName(u"cbb_brand"_s);
    area_->setObjectName(u"cbb_area"_s);
    manufacturer_->setObjectName(u"cbb_manufacturer"_s);
    remark_->setObjectName(u"mem_remark"_s);
    remark_->setTabChangesFocus(true);
    mnemocode_->setReadOnly(true);
    margin_->setToolTip(u"%   如利润率为20%,成本为100元 则销售价为100/(1-0.2)=125元,默认30%       "_s);
    digit_->setToolTip(u"默认2位,精确到分"_s);
    // Each lookup box reports its own read failures through this window's message box instead of
    // throwing into the caller. The cast holds because all four boxes are built as
    // FreshLookupComboBox above.
    for (LookupComboBox* box : {unit_, brand_, area_, manufacturer_})
        static_cast<FreshLookupComboBox*>(box)->onReadFailure = [this] {
            const FailureText failure = describeCurrentFailure();
            tell(failure.headline, failure.detail);
        };

    auto* grid = new QGridLayout(fieldPanel());
    int row = 0;
    int column = 0;
    // Required fields have red labels: the refusal "红色字体为必填项" points at them.
    const auto add = [&](const QString& text, QWidget* field, QWidget* input, bool required = false) {
        auto* label = new QLabel(text);
        label->setBuddy(input);
        if (required) label->setStyleSheet(u"color: red"_s);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
        // Fields go two per grid row: the first call takes row 0, columns 0–1, the second row 0,
        // columns 2–3, and the third wraps to row 1, columns 0–1.
        if (++column == 2) {
            column = 0;
            ++row;
        }
    };
    const auto plain = [&](const QString& text, QWidget* field, bool required = false) {
        add(text, field, field, required);
    };
    plain(u"货品编号:"_s, code_);
    plain(u"货品名称:"_s, name_, true);
    plain(u"货品类型:"_s, type_, true);
    plain(u"拼  音  码:"_s, mnemocode_);
    plain(u"规       格:"_s, spec_);
    add(u"单       位:"_s, withEditorButton(unit_, LookupKind::Unit), unit_);
    add(u"品       牌:"_s, withEditorButton(brand_, LookupKind::Brand), brand_);
    add(u"产       地:"_s, withEditorButton(area_, LookupKind::Area), area_);
    add(u"生产厂家:"_s, withEditorButton(manufacturer_, LookupKind::Manufacturer), manufacturer_);
    plain(u"库存下限:"_s, stockLower_);
    plain(u"利润率(%):"_s, margin_);
    plain(u"售价小数位:"_s, digit_);
    plain(u"参考成本:"_s, referenceCost_);
    plain(u"参考售价:"_s, salePrice_);
    // The remark takes a row of its own below the pairs, spanning columns 1 to 3, with its label
    // kept at the top.
    auto* remarkLabel = new QLabel(u"备       注:"_s);
    remarkLabel->setBuddy(remark_);
    grid->addWidget(remarkLabel, ++row, 0, Qt::AlignTop);
    grid->addWidget(remark_, row, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { mnemocode_->setText(pinyinInitials(text.trimmed())); });
    connect(margin_, &QLineEdit::editingFinished, this, &Tfrm_goodsedit::checkMargin);
    // textEdited fires only for user typing, so filling the fields in showGoods does not derive a
    // price; checkMargin therefore calls deriveSalePrice itself after it puts 30 back.
    for (QLineEdit* source : {margin_, digit_, referenceCost_})
        connect(source, &QLineEdit::textEdited, this, &Tfrm_goodsedit::deriveSalePrice);

    for (LookupComboBox* box : {unit_, brand_, area_, manufacturer_})
        box->reload();
    type_->reload();
    // For an existing row the window is built only when the row still loads; a missing row throws
    // before anything is shown. For a new row loaded_ stays default except for the given type
    // code.
    if (!goodsId.isEmpty()) {
        const std::optional<Goods> found =
            GoodsService(*this->context().db, *this->context().catalog).load(goodsId);
        if (!found) throw std::runtime_error("该货品已不存在或已被删除");
        loaded_ = *found;
    } else {
        loaded_.typeCode = typeCode;
    }
    showGoods(loaded_);
    resize(640, 420);
}

// The returned holder is what goes into the grid, while the label's buddy stays the combo box
// itself. The button opens the editor for that kind's values and passes the matching box so it can
// be refilled.
QWidget* Tfrm_goodsedit::withEditorButton(LookupComboBox* box, LookupKind kind)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* button = new QPushButton(u"…"_s);
    button->setObjectName(u"btn_"_s + lookupColumn(kind));
    button->setAccessibleName(u"编辑"_s + lookupCaption(kind));
    button->setToolTip(button->accessibleName());
    button->setFixedWidth(28);
    row->addWidget(box, 1);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this,
            [this, kind] { editLookupValues(context(), kind, lookupBox(kind), this); });
    return holder;
}

// Kinds other than these four have no box in this window and yield nullptr.
LookupComboBox* Tfrm_goodsedit::lookupBox(LookupKind kind) const
{
    switch (kind) {
    case LookupKind::Unit:
        return unit_;
    case LookupKind::Brand:
        return brand_;
    case LookupKind::Area:
        return area_;
    case LookupKind::Manufacturer:
        return manufacturer_;
    default:
        return nullptr;
    }
}

QLineEdit* Tfrm_goodsedit::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

void Tfrm_goodsedit::showGoods(const Goods& g)
{
    code_->setText(g.code);
    name_->setText(g.name);
    type_->setCode(g.typeCode);
    spec_->setText(g.spec);
    unit_->setValue(g.unit);
    brand_->setValue(g.brand);
    area_->setValue(g.area);
    manufacturer_->setValue(g.manufacturer);
    stockLower_->setText(g.stockLower.toString(2));
    margin_->setText(g.profitMargin.toString(2));
    digit_->setText(QString::number(g.digit));
    salePrice_->setText(g.salePrice.toString(2));
    referenceCost_->setText(g.referenceCost.toString(2));
    // A new row (empty id) gets its code from the name's pinyin initials; an existing row shows
    // its stored code.
    mnemocode_->setText(g.id.isEmpty() ? pinyinInitials(g.name.trimmed()) : g.mnemocode);
    remark_->setPlainText(g.remark);
}

// An unparseable margin is left alone here and is reported later by goods(). A margin of 100 or
// more is replaced by 30, and focus goes back to the box.
void Tfrm_goodsedit::checkMargin()
{
    const std::optional<Money> margin = Money::parse(margin_->text());
    if (!margin || *margin < kMarginLimit) return;
    tell(u"对不起利润率不能超过100%"_s);
    margin_->setText(u"30"_s);
    margin_->setFocus();
    deriveSalePrice();
}

void Tfrm_goodsedit::deriveSalePrice()
{
    // Only a price the user has not typed himself follows the cost and margin.
    const QString shown = salePrice_->text().trimmed();
    const std::optional<Money> typedPrice = Money::parse(shown);
    // The price is replaced only when it is empty, zero, or still exactly the text this window
    // derived last. For example, after "125.00" was derived, changing the cost derives again; once
    // the user types "130", later edits leave it alone.
    if (!(shown.isEmpty() || (typedPrice && typedPrice->isZero()) || shown == lastDerived_)) return;
    const std::optional<Money> cost = Money::parse(referenceCost_->text());
    const std::optional<Money> margin = Money::parse(margin_->text());
    bool digitRead = false;
    const int digits = digit_->text().trimmed().toInt(&digitRead);
    // A zero or unreadable cost, an unreadable margin or unreadable decimals leave the price
    // unchanged, as does derivedSalePrice returning nothing.
    if (!cost || cost->isZero() || !margin || !digitRead) return;
    const std::optional<Money> price = derivedSalePrice(*cost, *margin, digits);
    if (!price) return;
    lastDerived_ = price->toString(digits);
    salePrice_->setText(lastDerived_);
}

std::optional<Goods> Tfrm_goodsedit::goods()
{
    // Starting from loaded_ keeps what this method does not write, such as the id and the mnemonic
    // code, at their loaded values.
    Goods g = loaded_;
    g.code = code_->text();
    g.name = name_->text();
    g.typeCode = type_->code();
    g.spec = spec_->text();
    g.unit = unit_->value();
    g.brand = brand_->value();
    g.area = area_->value();
    g.manufacturer = manufacturer_->value();
    g.remark = remark_->toPlainText();
    // Empty number fields mean 0 (the margin: the default 30, the decimals: 2).
    const auto number = [this](QLineEdit* box, const QString& caption, Money empty) -> std::optional<Money> {
        if (box->text().trimmed().isEmpty()) return empty;
        const std::optional<Money> value = Money::parse(box->text());
        if (!value) {
            tell(caption + u"不是有效的数字"_s, box->text());
            box->setFocus();
        }
        return value;
    };
    const std::optional<Money> lower = number(stockLower_, u"库存下限"_s, {});
    if (!lower) return std::nullopt;
    const std::optional<Money> margin = number(margin_, u"利润率"_s, Money::fromInt(30));
    if (!margin) return std::nullopt;
    const std::optional<Money> price = number(salePrice_, u"参考售价"_s, {});
    if (!price) return std::nullopt;
    const std::optional<Money> cost = number(referenceCost_, u"参考成本"_s, {});
    if (!cost) return std::nullopt;
    bool digitRead = true;
    // An empty decimals box means 2 and skips parsing; digitRead starts true for that case.
    const int digits = digit_->text().trimmed().isEmpty() ? 2 : digit_->text().trimmed().toInt(&digitRead);
    if (!digitRead) {
        tell(u"售价小数位数不是有效的数字"_s, digit_->text());
        digit_->setFocus();
        return std::nullopt;
    }
    g.stockLower = *lower;
    g.profitMargin = *margin;
    g.salePrice = *price;
    g.referenceCost = *cost;
    g.digit = digits;
    return g;
}

// Nothing is saved if a number cannot be read. If runSave reports failure, the window stays open
// with what was typed. Add mode calls add and every other mode calls change; loaded_ takes the
// saved values before the window is accepted.
bool Tfrm_goodsedit::save()
{
    std::optional<Goods> g = goods();
    if (!g) return false;
    const bool saved = runSave([&] {
        GoodsService service(*context().db, *context().catalog);
        mode() == Mode::Add ? service.add(*g) : service.change(*g);
    });
    if (!saved) return false;
    loaded_ = *g;
    accept();
    return true;
}

} // namespace cl
