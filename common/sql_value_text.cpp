/*
 * Turns one column of a query's current row into one text per value: canonicalValueText formats
 * dates, times and floating values itself and otherwise takes the value's text, which
 * withoutTrailingZeros trims only when isNumberField finds the record's field numeric, so a text
 * column holding "1.50" stays as stored.
 */
#include "common/sql_value_text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

bool isNumberField(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// "12.5000" -> "12.5", "12.000" -> "12", "-0.0" -> "0"; anything but plain decimal text unchanged.
QString withoutTrailingZeros(const QString& text)
{
    // A point is required, so integer text such as "100" keeps its zeros; exponents, spaces or
    // letters fail the match and come back unchanged.
    static const QRegularExpression plainDecimal(u"^-?\\d+\\.\\d+$"_s);
    if (!plainDecimal.match(text).hasMatch()) return text;
    QString trimmed = text;
    while (trimmed.endsWith(u'0'))
        trimmed.chop(1);
    if (trimmed.endsWith(u'.')) trimmed.chop(1);
    return trimmed == u"-0"_s ? u"0"_s : trimmed;
}

} // namespace

QString canonicalValueText(const QSqlQuery& query, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull()) return u""_s;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float:
        // Six places set the rounding: 0.1 gives "0.100000" then "0.1", and -0.0000001 gives
        // "-0.000000", then "-0", then "0".
        return withoutTrailingZeros(QString::number(value.toDouble(), 'f', 6));
    default:
        break;
    }
    // Exact numbers arrive as text (high precision); only a number column's text is a number.
    const QString text = value.toString();
    return isNumberField(query.record().field(column)) ? withoutTrailingZeros(text) : text;
}

} // namespace cl
