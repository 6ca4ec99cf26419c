/*
 * Declares a document's line columns through a chained builder and applies their rounding to
 * lines. Every builder call goes through add. add rejects decimals outside 0 to Money::kDecimals
 * and any field already declared, comparing names case-insensitively. product also requires both
 * inputs to be number columns declared earlier. apply, total and parse then use these
 * declarations: numbers are rounded to their column's decimals and computed columns are
 * recalculated from their inputs.
 */
#include "main/core/services/document_lines.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

LineColumn column(const QString& field, const QString& title, LineKind kind, int decimals)
{
    LineColumn declared;
    declared.field = field;
    declared.title = title;
    declared.kind = kind;
    declared.decimals = decimals;
    return declared;
}

} // namespace

Money DocumentLine::number(const QString& field) const
{
    const QVariant value = values.value(field);
    // A value already stored by setNumber comes back unchanged. Anything else is converted from
    // the form the database gave it.
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    return Money::fromSqlValue(value); // a value as the database gave it
}

LineColumns& LineColumns::text(const QString& field, const QString& title)
{
    return add(column(field, title, LineKind::Text, 0));
}

LineColumns& LineColumns::money(const QString& field, const QString& title, int decimals)
{
    return add(column(field, title, LineKind::Money, decimals));
}

LineColumns& LineColumns::quantity(const QString& field, const QString& title, int decimals)
{
    return add(column(field, title, LineKind::Quantity, decimals));
}

LineColumns& LineColumns::product(const QString& field, const QString& title, const QString& factor,
                                  const QString& multiplier, int decimals)
{
    // Called only for their checks. Each throws if the input is undeclared or a text column, so a
    // product can only refer to columns before it.
    numberColumn(factor);
    numberColumn(multiplier);
    LineColumn computed = column(field, title, LineKind::Money, decimals);
    computed.readOnly = true;
    computed.factor = factor;
    computed.multiplier = multiplier;
    return add(std::move(computed));
}

LineColumns& LineColumns::readOnly()
{
    // Before any column is declared there is nothing to mark.
    if (columns_.isEmpty()) throw std::logic_error("readOnly() follows a column");
    columns_.last().readOnly = true;
    return *this;
}

LineColumns& LineColumns::add(LineColumn column)
{
    if (column.decimals < 0 || column.decimals > Money::kDecimals)
        throw std::invalid_argument("a number column has 0 to 4 decimals");
    // The duplicate test uses indexOf's case-insensitive compare, so "Price" and "price" count as
    // the same field.
    if (indexOf(column.field) >= 0)
        throw std::invalid_argument(u"line column declared twice: %1"_s.arg(column.field).toStdString());
    columns_.append(std::move(column));
    return *this;
}

const LineColumn& LineColumns::numberColumn(const QString& field) const
{
    const int index = indexOf(field);
    if (index < 0 || !columns_.at(index).isNumber())
        throw std::invalid_argument(u"not a number column declared before: %1"_s.arg(field).toStdString());
    return columns_.at(index);
}

int LineColumns::indexOf(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void LineColumns::apply(DocumentLine& line) const
{
    for (const LineColumn& column : columns_) {
        // Text columns are left as typed.
        if (!column.isNumber()) continue;
        // Walking in declaration order means a product's inputs have already been rounded in this
        // pass. E.g. quantity 1.2346 at 3 decimals becomes 1.235, and with price 2.00 the amount
        // is 2.47.
        const Money value =
            column.isComputed()
                ? line.number(column.factor).multipliedBy(line.number(column.multiplier), column.decimals)
                : line.number(column.field).rounded(column.decimals);
        line.setNumber(column.field, value);
    }
}

Money LineColumns::total(const QList<DocumentLine>& lines, const QString& field) const
{
    const LineColumn& column = numberColumn(field);
    Money sum;
    for (const DocumentLine& line : lines)
        sum += line.number(field);
    // The sum is taken at full stored precision and rounded once at the end, to the column's
    // decimals.
    return sum.rounded(column.decimals);
}

std::optional<Money> LineColumns::parse(int column, QStringView text) const
{
    const LineColumn& declared = columns_.at(column);
    // A text column also gives nullopt, the same result as text that is not a number.
    if (!declared.isNumber()) return std::nullopt;
    const std::optional<Money> value = Money::parse(text);
    if (!value) return std::nullopt;
    return value->rounded(declared.decimals);
}

} // namespace cl
