/*
 * Collects one opening-stock entry for a picked goods. The dialog shows read-only goods details
 * and takes cost, quantity, sale price and a storage location, with a checkbox that stores the
 * location as the default. The amount box follows cost times quantity as either is typed.
 * Confirming validates the numbers and location, rounds them and keeps the result in entry()
 * before accepting, so callers should read entry() only after an accepted run.
 */
#include "main/core/stock/tfrm_initalinventoryedit.h"

#include "common/cl_ini.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/stock/stock_line_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every box gets an object name; the read-only ones show goods columns or the computed amount.
QLineEdit* box(const QString& objectName, const QString& text = {}, bool readOnly = false)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

Tfrm_InitalInventoryedit::Tfrm_InitalInventoryedit(FormContext context, const QVariantMap& goods,
                                                   QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , goodsId_(goods.value(u"goodsid"_s).toString())
    , cost_(box(u"edt_cost"_s))
    , quantity_(box(u"edt_number"_s, u"1"_s))
    , amount_(box(u"edt_goodssum"_s, {}, true))
    , storage_(new LookupComboBox(*context_.db, LookupKind::Storage))
    , remember_(new QCheckBox(u"默认"_s))
    , salePrice_(box(u"edt_saleprice"_s, u"0"_s))
    , confirm_(new QPushButton(u"确定"_s))
{
    setWindowTitle(u"编辑框"_s);
    storage_->setObjectName(u"cbb_storage"_s);
    remember_->setObjectName(u"chk_default"_s);
    confirm_->setObjectName(u"btn_ok"_s);
    auto* form = new QFormLayout;
    // Each label pairs with the goods_st column whose value it shows, so the goods map's keys must
    // be those column names; a missing key shows an empty box.
    for (const auto& [label, column] : QList<std::pair<QString, QString>>{{u"货品名称："_s, u"货品名称"_s},
                                                                          {u"编号："_s, u"编号"_s},
                                                                          {u"单位："_s, u"单位"_s},
                                                                          {u"品牌："_s, u"品牌"_s},
                                                                          {u"规格："_s, u"规格"_s},
                                                                          {u"产地："_s, u"产地"_s}})
        form->addRow(label, box(u"edt_"_s + column, goods.value(column).toString(), true));
    form->addRow(u"成本："_s, cost_);
    form->addRow(u"数量："_s, quantity_);
    form->addRow(u"金额："_s, amount_);
    auto* storageRow = new QWidget;
    auto* storageLayout = new QHBoxLayout(storageRow);
    storageLayout->setContentsMargins(0, 0, 0, 0);
    storageLayout->addWidget(storage_, 1);
    storageLayout->addWidget(remember_);
    auto* storageLabel = new QLabel(u"货位："_s);
    storageLabel->setBuddy(storage_);
    form->addRow(storageLabel, storageRow);
    auto* priceRow = new QWidget;
    auto* priceLayout = new QHBoxLayout(priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->addWidget(salePrice_, 1);
    priceLayout->addWidget(new QLabel(u",售价为0则在按产品利润率计算正直销售价"_s));
    auto* priceLabel = new QLabel(u"售价："_s);
    priceLabel->setBuddy(salePrice_);
    form->addRow(priceLabel, priceRow);

    QHBoxLayout* buttons = confirmCloseRow(this, confirm_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(buttons);

    // Loading and then clearing the selection leaves no location chosen unless the ini remembered
    // one, so confirm insists on a choice.
    storage_->reload();
    storage_->setCurrentIndex(-1);
    const ClIni ini = ClIni::load(context_.db->programDir());
    if (const auto remembered = ini.remembered(ClIni::Remembered::Storage)) storage_->setValue(*remembered);
    const auto recompute = [this] {
        const auto cost = typedNumber(cost_);
        const auto quantity = typedNumber(quantity_);
        // Amount is cost × quantity to 2 decimals, blank while either box fails to parse; e.g.
        // 12.5 and 3 give 37.50.
        amount_->setText(cost && quantity ? cost->multipliedBy(*quantity, 2).toString(2) : QString());
    };
    connect(cost_, &QLineEdit::textChanged, this, recompute);
    connect(quantity_, &QLineEdit::textChanged, this, recompute);
    // Only ticking saves; unticking keeps the stored default.
    connect(remember_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked) rememberStorage();
    });
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
}

void Tfrm_InitalInventoryedit::rememberStorage()
{
    // An empty location cannot be remembered, so the box is unticked again, which fires
    // toggled(false) and does nothing more.
    const QString storage = storage_->value().trimmed();
    if (storage.isEmpty()) {
        context_.tell(u"请选择存放货位！"_s, {}, this);
        remember_->setChecked(false);
        return;
    }
    ClIni ini = ClIni::load(context_.db->programDir());
    QString error;
    // The default is written to the ini in the program directory; a message appears only when save
    // fills in an error text.
    if (!ini.remember(ClIni::Remembered::Storage, storage, true) || !ini.save(&error))
        if (!error.isEmpty()) context_.tell(u"保存默认货位失败"_s, error, this);
}

bool Tfrm_InitalInventoryedit::confirm()
{
    const auto tell = [this](const QString& text) {
        context_.tell(text, {}, this);
        return false;
    };
    const auto cost = typedNumber(cost_);
    const auto quantity = typedNumber(quantity_);
    // A blank sale price counts as 0, which the label next to the box explains as a price worked
    // out from the profit rate; any other text must parse.
    const auto price =
        salePrice_->text().trimmed().isEmpty() ? std::optional<Money>(Money()) : typedNumber(salePrice_);
    if (!cost) return tell(u"请输入成本!"_s);
    if (!quantity) return tell(u"请输入数量!"_s);
    if (!price) return tell(u"请输入售价!"_s);
    const QString storage = storage_->value().trimmed();
    if (storage.isEmpty()) return tell(u"请选择货位!"_s);
    // Cost keeps 2 decimals, quantity 3 and price Money::kDecimals, matching how the list shows
    // cost and quantity.
    entry_ = {goodsId_, storage, cost->rounded(2), quantity->rounded(3), price->rounded(Money::kDecimals)};
    accept();
    return true;
}

} // namespace cl
