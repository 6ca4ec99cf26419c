#include "main/core/framework/editor/number_delegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace cl {

NumberDelegate::NumberDelegate(int decimals, QObject* parent)
    : QStyledItemDelegate(parent)
    , decimals_(decimals)
{}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    // Twelve whole digits: more than any price or quantity, well inside the range of Money (the
    // model refuses a product that would leave it).
    const QString fraction = decimals_ > 0 ? u"(\\.\\d{0,%1})?"_s.arg(decimals_) : QString();
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"-?\\d{1,12}%1"_s.arg(fraction)), editor));
    return editor;
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->hasAcceptableInput()) model->setData(index, line->text(), Qt::EditRole);
}

} // namespace cl
