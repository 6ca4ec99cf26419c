/*
 * Reads and writes the settings row defaultvalueid = 1 through the fixed fields() list. Each
 * field's kind decides how its value is converted in both directions. read selects every listed
 * column in one query, spelled as the schema catalog gives it, and keys the result by the list's
 * own names. save validates and converts every given key before opening its transaction. It then
 * updates only those columns and journals the change in the same transaction.
 */
#include "main/core/services/default_values.h"

#include "common/money.h"
#include "common/unit_of_work.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"

#include <QSqlQuery>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Exact, case-sensitive match on the list's spelling. A name not in the list gives nullptr, which
// save turns into std::invalid_argument.
const DefaultValues::Field* findField(const QString& column)
{
    for (const DefaultValues::Field& field : DefaultValues::fields())
        if (field.column == column) return &field;
    return nullptr;
}

QVariant toStored(const DefaultValues::Field& field, const QVariant& value)
{
    switch (field.kind) {
    case DefaultValues::Kind::Text:
        return value.toString();
    case DefaultValues::Kind::Flag:
        // Flags are stored as 1 or 0, and read counts only 1 as true.
        return value.toBool() ? 1 : 0;
    case DefaultValues::Kind::Integer:
        return value.toLongLong();
    case DefaultValues::Kind::Money: {
        // The text is trimmed before parsing, e.g. " 12.5 " is parsed as "12.5". Text that does
        // not parse throws here, before save has opened its transaction.
        const std::optional<Money> amount = Money::parse(value.toString().trimmed());
        if (!amount) throw std::invalid_argument("not an amount: " + value.toString().toStdString());
        return amount->toSqlText();
    }
    }
    return {};
}

} // namespace

const QList<DefaultValues::Field>& DefaultValues::fields()
{
    // Built once on first use; the returned reference stays valid for the rest of the program.
    static const QList<Field> all = {
        {u"carprefix"_s, Kind::Text},
        {u"StartStockAlarmFlag"_s, Kind::Flag},
        {u"startremindflag"_s, Kind::Flag},
        {u"salepricechangeflg"_s, Kind::Flag},
        {u"externalgoodsflag"_s, Kind::Flag},
        {u"zerostockflag"_s, Kind::Flag},
        {u"ZeroStockHidden"_s, Kind::Flag},
        {u"CompletionReminds"_s, Kind::Flag},
        {u"CertificatePrinted"_s, Kind::Flag},
        {u"CardGradeAutoUpdate"_s, Kind::Flag},
        {u"IntegralMoney"_s, Kind::Integer},
        {u"BalancePwd"_s, Kind::Flag},
        {u"MustTackCard"_s, Kind::Flag},
        {u"NoCardChangeInformation"_s, Kind::Flag},
        {u"washingmoney"_s, Kind::Money},
        {u"washingnumber"_s, Kind::Integer},
        {u"PeriodOfValidity"_s, Kind::Integer},
        {u"washingnumberPeriodClear"_s, Kind::Flag},
        {u"WashingTime"_s, Kind::Integer},
        {u"WashingSate"_s, Kind::Integer},
        {u"showLED"_s, Kind::Flag},
        {u"Ledstr_F"_s, Kind::Text},
        {u"Ledstr_B"_s, Kind::Text},
        {u"SwitchCarcId"_s, Kind::Integer},
    };
    return all;
}

QVariantMap DefaultValues::read()
{
    QStringList columns;
    for (const Field& field : fields())
        columns << catalog_.column(u"defaultvalue", field.column);
    QSqlQuery query =
        db_.exec(u"SELECT "_s + columns.join(u", "_s) + u" FROM defaultvalue WHERE defaultvalueid = 1"_s);
    // Without the row, every field reads a null QVariant, giving empty text, false, 0 and "0.00".
    const bool found = query.next();
    QVariantMap values;
    for (int i = 0; i < fields().size(); ++i) {
        const Field& field = fields().at(i);
        // Query column i is field i because the SELECT list was built by walking fields() in this
        // same order.
        const QVariant value = found ? query.value(i) : QVariant();
        switch (field.kind) {
        case Kind::Text:
            values.insert(field.column, value.toString());
            break;
        case Kind::Flag:
            values.insert(field.column, value.toInt() == 1);
            break;
        case Kind::Integer:
            values.insert(field.column, value.toLongLong());
            break;
        case Kind::Money:
            // A NULL amount is shown as "0.00" directly, without going through Money.
            values.insert(field.column, value.isNull() ? u"0.00"_s : Money::fromSqlValue(value).toString(2));
            break;
        }
    }
    return values;
}

void DefaultValues::save(const QVariantMap& values)
{
    RightsCheck(db_, catalog_).require(u"p_defaultvalue_edit");
    QStringList assignments;
    QVariantList params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const Field* field = findField(it.key());
        // Any key that is not a field throws here. The whole map is checked and converted before
        // the transaction starts, so a bad key or amount leaves nothing written.
        if (!field) throw std::invalid_argument("not a default value: " + it.key().toStdString());
        assignments << catalog_.column(u"defaultvalue", field->column) + u" = ?"_s;
        params << toStored(*field, it.value());
    }
    UnitOfWork work(db_);
    // An empty map skips the UPDATE but still writes the journal entry and commits.
    if (!assignments.isEmpty())
        db_.execute(u"UPDATE defaultvalue SET "_s + assignments.join(u", "_s) +
                        u" WHERE defaultvalueid = 1"_s,
                    params);
    writeJournal(db_, u"默认值设置"_s, u"设置成功"_s, QString());
    work.commit();
}

} // namespace cl
