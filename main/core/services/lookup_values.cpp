/*
 * Maps each lookup kind to its column of base and to its caption through one constant table, and
 * reads a kind's values from base in entry order without repeats.
 */
#include "main/core/services/lookup_values.h"

#include <QSqlQuery>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

struct KindNames {
    LookupKind kind;
    const char16_t* column;
    const char16_t* caption;
};

// One row per kind; namesOf scans it in order, so a kind that has no row here makes every lookup
// of it throw.
constexpr KindNames kKinds[] = {
    {LookupKind::Area, u"area", u"地区"},
    {LookupKind::Unit, u"unit", u"单位"},
    {LookupKind::Brand, u"brand", u"品牌"},
    {LookupKind::Manufacturer, u"manufacturer", u"生产厂家"},
    {LookupKind::Storage, u"storage", u"货位"},
    {LookupKind::InvoiceType, u"invoicetype", u"发票类型"},
    {LookupKind::CarColor, u"carcolor", u"汽车颜色"},
    {LookupKind::CarBrand, u"carbrand", u"汽车品牌"},
    {LookupKind::MaintainType, u"maintaintype", u"维修类型"},
    {LookupKind::InsuranceCompany, u"insurancecompany", u"保险公司"},
    {LookupKind::Department, u"department", u"部门工组"},
    {LookupKind::Position, u"w_position", u"职务"},
};

const KindNames& namesOf(LookupKind kind)
{
    for (const KindNames& names : kKinds)
        if (names.kind == kind) return names;
    // Reached only for a kind missing from kKinds; describeFailure reports std::invalid_argument
    // as invalid data.
    throw std::invalid_argument("unknown lookup kind");
}

} // namespace

QString lookupColumn(LookupKind kind)
{
    return QString::fromUtf16(namesOf(kind).column);
}

QString lookupCaption(LookupKind kind)
{
    return QString::fromUtf16(namesOf(kind).caption);
}

QStringList readLookupValues(Database& db, LookupKind kind)
{
    // The column name is the program's own constant; ids begin with a time-based part, so their
    // order is the order of entry.
    const QString column = lookupColumn(kind);
    QSqlQuery query =
        db.exec(u"SELECT "_s + column + u" FROM base WHERE "_s + column + u" <> '' ORDER BY id"_s);
    QStringList values;
    while (query.next()) {
        const QString value = query.value(0).toString();
        // A repeated value keeps only its first occurrence, the one with the earliest id, so the
        // list stays in the order of first entry.
        if (!values.contains(value)) values << value;
    }
    return values;
}

} // namespace cl
