/*
 * Dialog that shows one batch's goods name, old sale price and location, plus its cost when the
 * cost-view right is held, and takes a new sale price. Clicking 确定 runs confirm(), which stores
 * the rounded price and accepts the dialog. Callers read newPrice() only after an Accepted result.
 */
#include "main/core/stock/tfrm_stockprice.h"

#include "main/core/framework/editor/editor_fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QLineEdit* shown(const QString& objectName, const QString& text)
{
    auto* box = new QLineEdit(text);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    return box;
}

// A parseable value is formatted to two decimals, for example "12.5" becomes "12.50". Anything
// else is shown as its raw text.
QString money(const QVariant& v)
{
    const auto m = Money::parse(v.toString());
    return m ? m->toString(2) : v.toString();
}

} // namespace

Tfrm_stockprice::Tfrm_stockprice(FormContext context, const ListRow& batch, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , newPrice_(new QLineEdit)
    , confirm_(new QPushButton(u"确定"_s))
{
    setWindowTitle(u"修改售价"_s);
    newPrice_->setObjectName(u"edt_newprice"_s);
    confirm_->setObjectName(u"btn_ok"_s);
    auto* form = new QFormLayout;
    form->addRow(u"货品名称:"_s, shown(u"edt_goodsname"_s, batch.text(u"货品名称"_s)));
    // Without the right, the cost row is left out of the form entirely rather than hidden.
    if (context_.isGranted(u"p_costlook_view"_s))
        form->addRow(u"成本:"_s, shown(u"edt_cost"_s, money(batch.value(u"成本"_s))));
    form->addRow(u"原售价:"_s, shown(u"edt_oldprice"_s, money(batch.value(u"售价"_s))));
    form->addRow(u"新售价:"_s, newPrice_);
    form->addRow(u"货位:"_s, shown(u"edt_storage"_s, batch.text(u"货位"_s)));
    QHBoxLayout* buttons = confirmCloseRow(this, confirm_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(buttons);
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
}

bool Tfrm_stockprice::confirm()
{
    const auto price = Money::parse(newPrice_->text());
    // Blank text and unparseable text both get the same message, and the dialog stays open.
    if (newPrice_->text().trimmed().isEmpty() || !price) {
        context_.tell(u"新售价不能为空!"_s, {}, this);
        return false;
    }
    // The price is rounded to the Money type's own decimal count before the dialog closes as
    // accepted.
    price_ = price->rounded(Money::kDecimals);
    accept();
    return true;
}

} // namespace cl
