// Indexes that byte-wise queries depend on: the day's document numbers are found by a range and
// the goods and items under a type by a code prefix, both written with the dialect's byte-wise
// comparison. On a zh_CN.UTF-8 PostgreSQL cluster an index in the database's own collation
// cannot serve them; these tests read the plans to show which index does.

#include "common/cl_ini.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/schema_upgrade.h"
#include "tests/support/test_database.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

class SchemaIndexTest : public cl::test::DatabaseTest {
protected:
    // The plans of `select` with `values` bound where it has "?". On PostgreSQL the statement is
    // prepared as the driver prepares it, and both a plan for the values and the generic plan a
    // prepared statement may settle on are shown, with sequential scans priced out so that an
    // index able to serve the condition is chosen even for a small table.
    QStringList plans(const QString& select, const QStringList& values)
    {
        if (db().backend() == cl::Backend::Sqlite) {
            QVariantList bound;
            for (const QString& value : values)
                bound << value;
            QSqlQuery query = db().exec(u"EXPLAIN QUERY PLAN "_s + select, bound);
            QStringList steps;
            while (query.next())
                steps << query.value(3).toString();
            return {steps.join(u'\n')};
        }
        QString numbered;
        int parameter = 0;
        for (const QChar c : select)
            numbered += c == u'?' ? u'$' + QString::number(++parameter) : QString(c);
        QStringList literals;
        for (const QString& value : values)
            literals << u'\'' + value + u'\''; // fixed test values without quotes
        db().execute(u"SET enable_seqscan = off"_s);
        db().execute(u"PREPARE probe AS "_s + numbered);
        QStringList result;
        for (const QString& mode : {u"force_custom_plan"_s, u"force_generic_plan"_s}) {
            db().execute(u"SET plan_cache_mode = "_s + mode);
            QSqlQuery query = db().exec(u"EXPLAIN EXECUTE probe ("_s + literals.join(u", "_s) + u')');
            QStringList steps;
            while (query.next())
                steps << query.value(0).toString();
            result << mode + u":\n"_s + steps.join(u'\n');
        }
        db().execute(u"DEALLOCATE probe"_s);
        db().execute(u"RESET plan_cache_mode"_s);
        db().execute(u"RESET enable_seqscan"_s);
        return result;
    }

    // Every plan looks the rows up through `index` by the condition (not a scan of all of it).
    void expectSearchThrough(const QString& select, const QStringList& values, const QString& index)
    {
        for (const QString& plan : plans(select, values)) {
            SCOPED_TRACE(plan.toStdString());
            EXPECT_TRUE(plan.contains(index, Qt::CaseInsensitive));
            if (db().backend() == cl::Backend::Sqlite)
                EXPECT_TRUE(plan.contains(u"SEARCH"_s));
            else
                EXPECT_TRUE(plan.contains(u"Index Cond"_s));
        }
    }
};

struct NumberColumn {
    QString table, column, index;
};

// Every column the daily document number is drawn on. Sheet numbers (dispatch, requisition,
// later payments) are shared by the sheet's lines and so not unique.
const QList<NumberColumn> kNumberColumns{
    {u"entrust"_s, u"entrustorder"_s, u"ux_entrust_entrustorder"_s},
    {u"stockreceiveprimary"_s, u"stockorder"_s, u"ux_stockreceiveprimary_stockorder"_s},
    {u"saleprimary"_s, u"saleorder"_s, u"ux_saleprimary_saleorder"_s},
    {u"flittingprimary"_s, u"flittingorder"_s, u"ux_flittingprimary_flittingorder"_s},
    {u"numberlossoverprimary"_s, u"numberlossoverorder"_s, u"ux_numberlossoverprimary_numberlossoverorder"_s},
    {u"moneylossoverprimary"_s, u"moneylossoverorder"_s, u"ux_moneylossoverprimary_moneylossoverorder"_s},
    {u"ClubCard"_s, u"OpenCardOrder"_s, u"ux_clubcard_opencardorder"_s},
    {u"CardSave"_s, u"saveorder"_s, u"ux_cardsave_saveorder"_s},
    {u"Repeal"_s, u"RepealOrder"_s, u"ux_repeal_repealorder"_s},
    {u"AccountBook"_s, u"AccountBookOrder"_s, u"ux_accountbook_accountbookorder"_s},
    {u"Washingsave"_s, u"WashingsaveOrder"_s, u"ux_washingsave_washingsaveorder"_s},
    {u"Metering"_s, u"meteringOrder"_s, u"ux_metering_meteringorder"_s},
    {u"workcard"_s, u"workcardcode"_s, u"ib_workcard_workcardcode"_s},
    {u"requisition"_s, u"requisitioncode"_s, u"ib_requisition_requisitioncode"_s},
    {u"lateclear"_s, u"clearorder"_s, u"ib_lateclear_clearorder"_s},
};

// A database the previous program left: unique number indexes in the database's collation,
// none for the sheet numbers' byte order, and no record of what it made.
TEST_P(SchemaIndexTest, DayRangeOfDocumentNumbersIsSearchedThroughTheirIndexAfterTheUpgrade)
{
    cl::createDatabaseAtVersion(db(), u"pw"_s, 57);
    for (const NumberColumn& n : kNumberColumns) {
        db().execute(u"DROP INDEX "_s + n.index);
        if (n.index.startsWith(u"ux_"_s))
            db().execute(u"CREATE UNIQUE INDEX %1 ON %2 (%3)"_s.arg(n.index, n.table, n.column));
    }
    db().execute(u"DROP TABLE schema_object"_s);

    QDir(scratch().programDir()).mkpath(u"clini"_s);
    cl::ClIni ini = cl::ClIni::load(scratch().programDir());
    ini.setSchemaVersionText(u"57"_s);
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), ini);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();

    const cl::SqlDialect& d = db().dialect();
    for (const NumberColumn& n : kNumberColumns) {
        SCOPED_TRACE(n.table.toStdString());
        const QString compared = d.binaryCollated(n.column);
        expectSearchThrough(u"SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ?"_s.arg(n.column, n.table, compared),
                            {u"WTD20260105-"_s, u"WTD20260105."_s}, n.index);
    }

    // Numbers drawn twice stay refused.
    db().execute(u"INSERT INTO saleprimary (saleprimaryid, saleorder) VALUES ('S1', 'XSD20260105-001')"_s);
    EXPECT_THROW(
        db().execute(
            u"INSERT INTO saleprimary (saleprimaryid, saleorder) VALUES ('S2', 'XSD20260105-001')"_s),
        cl::DbError);
}

TEST_P(SchemaIndexTest, TypeTreesFindGoodsAndItemsUnderACodeThroughTheirIndex)
{
    cl::createNewDatabase(db(), u"pw"_s);
    // With LIKE, "_" in a code would match any character and take in the type 'T1xT2'.
    const QStringList codes{u"T1"_s, u"T1_T2"_s, u"T1_T2_T3"_s, u"T1xT2"_s, u"T1_T3"_s};
    for (int i = 0; i < codes.size(); ++i) {
        db().execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid) VALUES (?, '机油', ?)"_s,
                     {u"G%1"_s.arg(i), codes[i]});
        db().execute(u"INSERT INTO item (itemid, itemname, itemtypeid) VALUES (?, '补胎', ?)"_s,
                     {u"XM%1"_s.arg(i), codes[i]});
    }

    // A catalogue of some size, with statistics: without them SQLite reads the goods list in the
    // order it is sorted by rather than search the type's range.
    db().execute(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                 u"INSERT INTO goodstype (no_id, typecode, typename) SELECT i, 'U' || i, '滤清器' FROM n"_s);
    db().execute(
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        u"INSERT INTO goods (goodsid, goodsname, goodstypeid) SELECT 'F' || i, '滤芯', 'U' || (i % 100) FROM n"_s);
    db().execute(u"ANALYZE"_s);

    const QVariantList bounds = cl::SqlDialect::prefixBounds(u"T1_T2"_s);
    const QStringList values{bounds[0].toString(), bounds[1].toString()};
    // The type editor's check for goods or items under a type, and the goods pickers' list.
    const struct {
        QString relation, key, column, rest, index;
    } trees[] = {
        {u"goods"_s, u"goodsid"_s, u"goodstypeid"_s, QString(), u"ib_goods_goodstypeid"_s},
        {u"goods_st"_s, u"goodsid"_s, u"goodstypeid"_s, u" AND \"作废\" = '' ORDER BY goodsid DESC"_s,
         u"ib_goods_goodstypeid"_s},
        {u"item"_s, u"itemid"_s, u"itemtypeid"_s, QString(), u"ib_item_itemtypeid"_s},
    };
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.relation.toStdString());
        const QString select = u"SELECT %1 FROM %2 WHERE "_s.arg(tree.key, tree.relation) +
                               db().dialect().startsWith(tree.column) + tree.rest;
        QSqlQuery rows = db().exec(select, bounds);
        QStringList found;
        while (rows.next())
            found << rows.value(0).toString();
        found.sort();
        const QString prefix = tree.key == u"itemid"_s ? u"XM"_s : u"G"_s;
        EXPECT_EQ(found, (QStringList{prefix + u'1', prefix + u'2'}));
        expectSearchThrough(select, values, tree.index);
    }
}

TEST_P(SchemaIndexTest, GoodsAreFoundByAFewOfTheirInitialsThroughTrigramsOnPostgres)
{
    cl::createNewDatabase(db(), u"pw"_s);
    // Enough goods that PostgreSQL prices the trigram index below reading them all.
    db().execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                 u"INSERT INTO goods (goodsid, goodsname, mnemocode, defeasance) "
                 u"SELECT 'F' || i, '滤芯', 'LX' || i, '' FROM n"_s);
    db().execute(u"INSERT INTO goods (goodsid, goodsname, mnemocode, defeasance) VALUES "
                 u"('G1', '机油滤清器', 'JYLQQ', ''), ('G2', '机油滤清器', 'jylqq', '√')"_s);
    db().execute(u"ANALYZE"_s);

    // The goods picker's search by initials.
    const QString select = u"SELECT goodsid FROM goods_st WHERE "_s +
                           db().dialect().containsIgnoringCase(u"CAST(\"拼音码\" AS TEXT)"_s) +
                           u" AND \"作废\" = ''"_s;
    const QStringList values{cl::SqlDialect::containsPattern(u"ylq"_s)};
    QSqlQuery rows = db().exec(select, {values.first()});
    QStringList found;
    while (rows.next())
        found << rows.value(0).toString();
    EXPECT_EQ(found, QStringList{u"G1"_s});
    if (db().backend() == cl::Backend::Postgres) expectSearchThrough(select, values, u"it_goods_mnemocode"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(SchemaIndexTest);

TEST(PrefixBoundsTest, UpperBoundIsTheLeastTextAfterEveryTextWithThePrefix)
{
    const struct {
        QString prefix, upper;
    } cases[] = {
        {u"T1_T2"_s, u"T1_T3"_s},
        {u"WTD20260105-"_s, u"WTD20260105."_s},
        {u"维修"_s, u"维俯"_s},
        {u"\uD7FF"_s, u"\uE000"_s}, // past the surrogates
        {u"a"_s + QString::fromUcs4(U"\U0010FFFF"), u"b"_s},
        {QString::fromUcs4(U"\U0001F697"), QString::fromUcs4(U"\U0001F698")},
    };
    for (const auto& c : cases) {
        const QVariantList bounds = cl::SqlDialect::prefixBounds(c.prefix);
        EXPECT_EQ(bounds.value(0).toString(), c.prefix);
        EXPECT_EQ(bounds.value(1).toString(), c.upper) << c.prefix.toStdString();
    }
    EXPECT_THROW(cl::SqlDialect::prefixBounds(QString()), std::invalid_argument);
}

} // namespace
