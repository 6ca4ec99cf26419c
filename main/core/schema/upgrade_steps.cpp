#include "main/core/schema/upgrade_steps.h"

#include "main/core/schema/cash_journal_rebuild.h"
#include "main/core/schema/customer_names_upgrade.h"
#include "main/core/schema/reference_data.h"
#include "main/core/text/pinyin_initials.h"
#include "main/core/update/version.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Statements that belong to one column added by the step: they run only when the step
// really added that column (a database that already had it keeps its data as it is).
struct ColumnFill {
    QString column; // "table.column"
    QStringList statements;
};

struct Step {
    int number;
    QList<ColumnFill> fills;
    // Work of the step that is not tied to one column.
    std::function<void(UnitOfWork&)> extra;
};

QString blankNulls(const QString& table, const QString& column)
{
    return u"UPDATE %1 SET %2 = '' WHERE %2 IS NULL"_s.arg(table, column);
}

QString zeroNulls(const QString& table, const QString& column)
{
    return u"UPDATE %1 SET %2 = 0 WHERE %2 IS NULL"_s.arg(table, column);
}

// The pinyin initials of every row's name into its py column (blank until now).
void fillInitials(UnitOfWork& w, const QString& table, const QString& key, const QString& name)
{
    QList<std::pair<QString, QString>> rows;
    QSqlQuery read = w.db().exec(u"SELECT %1, %2 FROM %3"_s.arg(key, name, table));
    while (read.next())
        rows.append({read.value(0).toString(), pinyinInitials(read.value(1).toString().trimmed()).left(50)});
    for (const auto& [id, initials] : rows)
        w.db().execute(u"UPDATE %1 SET py = ? WHERE %2 = ?"_s.arg(table, key), {initials, id});
}

const QList<Step>& steps()
{
    static const QList<Step> list{
        {24,
         {{u"defaultvalue.startremindflag"_s,
           {u"UPDATE defaultvalue SET startremindflag = 1 WHERE defaultvalueid = 1"_s}}},
         {}},
        {25, {}, {}},
        {26, {}, {}},
        {27, {}, {}},
        // The state column is an integer with default 0 from the start; nothing to convert.
        {28, {}, {}},
        {29,
         {{u"entrustgoods.FormerlyGoodsPrice"_s,
           {u"UPDATE entrustgoods SET DiscountGoods = 1, FormerlyGoodsPrice = goodsprice"_s}},
          {u"requisition.FormerlyGoodsPrice"_s,
           {u"UPDATE requisition SET DiscountGoods = 1, FormerlyGoodsPrice = saleprice"_s}},
          {u"entrustitem.FormerlyitemPrice"_s,
           {u"UPDATE entrustitem SET DiscountItem = 1, FormerlyitemPrice = itemprice"_s}},
          {u"workcard.FormerlyitemPrice"_s,
           {u"UPDATE workcard SET DiscountItem = 1, FormerlyitemPrice = itemmoney"_s}},
          {u"defaultvalue.BalancePwd"_s,
           {u"UPDATE defaultvalue SET BalancePwd = 1, MustTackCard = 1 WHERE defaultvalueid = 1"_s}}},
         {}},
        {30, {}, {}},
        {31, {}, {}},
        {32,
         {},
         [](UnitOfWork& w) {
             w.db().execute(blankNulls(u"goods"_s, u"spec"_s));
             w.db().execute(blankNulls(u"goods"_s, u"goodstypeid"_s));
         }},
        // Service lines take the date of their work order; a line whose order is gone keeps none.
        {33,
         {{u"entrustotherserver.operatedate"_s,
           {u"UPDATE entrustotherserver SET operatedate = (SELECT entrust.operatedate FROM entrust WHERE entrust.entrustid = entrustotherserver.entrustid)"_s}}},
         {}},
        {35,
         {{u"defaultvalue.CompletionReminds"_s,
           {u"UPDATE defaultvalue SET CompletionReminds = 1 WHERE defaultvalueid = 1"_s}}},
         {}},
        {36,
         {},
         [](UnitOfWork& w) {
             w.db().execute(blankNulls(u"entrustotherserver"_s, u"defeasance"_s));
             w.db().execute(blankNulls(u"entrustoutitem"_s, u"defeasance"_s));
             w.db().execute(zeroNulls(u"entrustoutitem"_s, u"cost"_s));
         }},
        {37, {}, {}},
        {38, {}, [](UnitOfWork& w) { w.db().execute(blankNulls(u"entrustoutitem"_s, u"defeasance"_s)); }},
        {39, {}, {}},
        {40, {}, {}},
        {41, {}, {}},
        {42,
         {{u"cararchive.SSCompany"_s, {blankNulls(u"cararchive"_s, u"SSCompany"_s)}},
          {u"entrust.FilesNumber"_s, {blankNulls(u"entrust"_s, u"FilesNumber"_s)}}},
         {}},
        {43, {{u"cararchive.FilesNumber"_s, {blankNulls(u"cararchive"_s, u"FilesNumber"_s)}}}, {}},
        {44, {}, {}},
        {45, {}, {}},
        {46, {}, [](UnitOfWork& w) { rebuildCashJournal(w); }},
        {47,
         {{u"workcard.TcConfirm"_s, {blankNulls(u"workcard"_s, u"TcConfirm"_s)}},
          {u"defaultvalue.VersionNumber"_s,
           {u"UPDATE defaultvalue SET VersionNumber = %1 WHERE defaultvalueid = 1"_s.arg(kProgramVersion)}}},
         {}},
        {48, {}, {}},
        {49, {}, {}},
        {50, {}, {}},
        {51, {}, {}},
        {52, {{u"ClubCard.WashingNumber"_s, {zeroNulls(u"ClubCard"_s, u"WashingNumber"_s)}}}, {}},
        {53, {}, {}},
        {54, {}, {}},
        {55,
         {{u"defaultvalue.WashingSate"_s,
           {u"UPDATE defaultvalue SET WashingSate = 1 WHERE defaultvalueid = 1"_s}}},
         {}},
        {56,
         {{u"company.openbank"_s,
           {u"UPDATE company SET openbank = '', accountnumber = '' WHERE companyid = '2008080808'"_s}}},
         {}},
        {57,
         {},
         [](UnitOfWork& w) {
             for (const QString& table : {u"stock"_s, u"entrustgoods"_s, u"requisition"_s})
                 w.db().execute(blankNulls(table, u"stockreceivesecondaryid"_s));
         }},
        // Column types only (declared with retype): the remarks of work orders, purchases and
        // sales take the appended collection texts unbounded, and every stock quantity has
        // three decimals.
        {58, {}, {}},
        // Suppliers and other charges are searched by the initials of their names too.
        {59,
         {},
         [](UnitOfWork& w) {
             fillInitials(w, u"provide"_s, u"provideid"_s, u"name"_s);
             fillInitials(w, u"otherserver"_s, u"otherserverid"_s, u"servername"_s);
         }},
        // Customers and vehicles get pinyin initials; live customer names become unique.
        {60,
         {},
         [](UnitOfWork& w) {
             voidRepeatedClientNames(w);
             fillInitials(w, u"client"_s, u"clientid"_s, u"clientname"_s);
             fillInitials(w, u"cararchive"_s, u"cararchiveid"_s, u"clientname"_s);
         }},
        // Batches get their order at their location; of old batches only their ids tell it.
        {61,
         {{u"stock.batchorder"_s,
           {u"UPDATE stock SET batchorder = numbered.n FROM (SELECT stockid, ROW_NUMBER() OVER "
            u"(PARTITION BY goodsid, storage ORDER BY stockid) AS n FROM stock) numbered "
            u"WHERE numbered.stockid = stock.stockid"_s}}},
         {}},
    };
    return list;
}

// Rights that a step adds are granted to the administrator's rights row and to no other.
void grantToAdministrator(UnitOfWork& work, const QStringList& added)
{
    for (const QString& column : added) {
        const QString table = column.section(u'.', 0, 0);
        const QString name = column.section(u'.', 1);
        if (table.compare(u"operatemanage"_s, Qt::CaseInsensitive) == 0 && name.startsWith(u"p_"_s))
            work.db().execute(u"UPDATE operatemanage SET %1 = 1 WHERE operateid = ?"_s.arg(name),
                              {kAdministratorId.toString()});
    }
}

} // namespace

QList<int> upgradeStepNumbers()
{
    QList<int> numbers;
    for (const Step& step : steps())
        numbers << step.number;
    return numbers;
}

void runUpgradeSteps(UnitOfWork& work, SchemaBuilder& builder, int fromVersion, int toVersion)
{
    const bool anyStep = std::any_of(steps().begin(), steps().end(), [&](const Step& step) {
        return step.number > fromVersion && step.number <= toVersion;
    });
    // Views stand in the way of type changes (and of SQLite's table rebuilds); they come back below.
    if (anyStep) builder.dropViews();
    for (const Step& step : steps()) {
        if (step.number <= fromVersion || step.number > toVersion) continue;
        const QStringList added = builder.applyStep(step.number);
        grantToAdministrator(work, added);
        for (const ColumnFill& fill : step.fills) {
            if (!added.contains(fill.column, Qt::CaseInsensitive)) continue;
            for (const QString& statement : fill.statements)
                work.db().execute(statement);
        }
        if (step.extra) step.extra(work);
        work.db().execute(u"UPDATE schema_version SET version = ?"_s, {step.number});
    }
    builder.ensureIndexes();
    if (toVersion >= kCurrentSchemaVersion) builder.ensureViews();
}

} // namespace cl
