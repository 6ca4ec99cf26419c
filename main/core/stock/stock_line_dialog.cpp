/*
 * Implements the shared frame of the line dialogs. The constructor shows six goods attributes of
 * the batch row in read-only boxes named edt_ plus the column caption, and lays the form above the
 * button row. confirm first asks the subclass's refusal and stops after showing it when it is not
 * empty. Otherwise confirm copies goodsid and the goods attributes into a DocumentLine, lets fill
 * add the kind's fields, stores the line and accepts.
 */
#include "main/core/stock/stock_line_dialog.h"

#include "main/core/framework/editor/editor_fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

std::optional<Money> typedNumber(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    // Text of only whitespace counts as empty; any other text is decided by Money::parse.
    return text.isEmpty() ? std::nullopt : Money::parse(text);
}

QLineEdit* StockLineDialog::readOnlyBox(const QString& objectName)
{
    auto* box = new QLineEdit;
    box->setObjectName(objectName);
    box->setReadOnly(true);
    return box;
}

StockLineDialog::StockLineDialog(FormContext context, const QVariantMap& batch, const QString& caption,
                                 QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , batch_(batch)
    , form_(new QFormLayout)
    , confirm_(new QPushButton(u"确定"_s))
{
    setWindowTitle(caption);
    confirm_->setObjectName(u"btn_ok"_s);
    const QList<std::pair<QString, QString>> attributes{
        {u"货品名称:"_s, u"货品名称"_s}, {u"编号:"_s, u"编号"_s}, {u"规格:"_s, u"规格"_s},
        {u"单位:"_s, u"单位"_s},         {u"品牌:"_s, u"品牌"_s}, {u"产地:"_s, u"产地"_s},
    };
    for (const auto& [label, column] : attributes) {
        QLineEdit* box = readOnlyBox(u"edt_"_s + column);
        box->setText(batch_.value(column).toString());
        form_->addRow(label, box);
    }
    QHBoxLayout* buttons = confirmCloseRow(this, confirm_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form_);
    page->addLayout(buttons);
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
}

Money StockLineDialog::batchNumber(const QString& column) const
{
    // A missing column, empty text and text that Money::parse rejects all read as zero.
    return Money::parse(batch_.value(column).toString()).value_or(Money());
}

bool StockLineDialog::confirm()
{
    if (const QString why = refusal(); !why.isEmpty()) {
        context_.tell(why, {}, this);
        return false;
    }
    DocumentLine line;
    const QList<std::pair<QString, QString>> copied{
        {u"goodsid"_s, u"goodsid"_s},    {u"goodsname"_s, u"货品名称"_s}, {u"spec"_s, u"规格"_s},
        {u"unit"_s, u"单位"_s},          {u"code"_s, u"编号"_s},          {u"brand"_s, u"品牌"_s},
        {u"producingarea"_s, u"产地"_s},
    };
    // Batch columns are keyed by their Chinese captions and line fields by their database names;
    // only goodsid is the same in both.
    for (const auto& [field, column] : copied)
        line.values.insert(field, batch_.value(column).toString());
    fill(line);
    // line_ is set only here, after fill, so line() stays empty for a dialog that is closed
    // without confirming.
    line_ = line;
    accept();
    return true;
}

} // namespace cl
