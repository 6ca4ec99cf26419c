#include "main/core/framework/grid/cell_format.h"

#include "common/money.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace cl {

CellKind cellKindOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return CellKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return CellKind::Decimal;
    case QMetaType::QDateTime:
        return CellKind::DateTime;
    case QMetaType::QDate:
        return CellKind::Date;
    default:
        return CellKind::Text;
    }
}

QString cellText(const QVariant& value, CellKind kind, int decimals)
{
    if (value.isNull()) return u""_s;
    switch (kind) {
    case CellKind::Decimal: {
        // Money's exact reading of both backends' forms ("12.5000", 12.5, 12) and its rounding.
        try {
            return Money::fromSqlValue(value).toString(decimals);
        } catch (const std::exception&) {
            return value.toString(); // not a number after all (an expression column): as it is
        }
    }
    case CellKind::Integer:
        return value.toString();
    case CellKind::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        return value.toString();
    case CellKind::Date:
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(u"yyyy-MM-dd"_s);
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(u"yyyy-MM-dd"_s);
        return value.toString().left(10);
    case CellKind::Flag:
        return value.toString() == u"1"_s || (value.typeId() == QMetaType::Bool && value.toBool()) ? u"√"_s
                                                                                                   : u""_s;
    case CellKind::Picture:
        return u""_s;
    case CellKind::Text:
        break;
    }
    // A value of another type in a text column (SQLite gives an expression column no declared
    // type): numbers and times are still shown the common way.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return cellText(value, CellKind::Decimal, decimals);
    case QMetaType::QDateTime:
        return cellText(value, CellKind::DateTime, decimals);
    case QMetaType::QDate:
        return cellText(value, CellKind::Date, decimals);
    default:
        return value.toString();
    }
}

} // namespace cl
