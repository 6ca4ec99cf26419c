/*
 * Tests that bring databases made at an older schema version, or at the current one, through
 * cl::upgradeSchema, and check both the database and the version text saved in the program
 * directory's clini file. Each test builds its database first (new or at a given version), alters
 * it to the state under test, writes the version text with ini(), and then upgrades. dumpData and
 * dumpSchema turn rows and columns into text so that a before-and-after comparison shows whether
 * anything changed. indexNames and schemaStamp show whether views and indexes exist and whether
 * they were made again. Every test runs once for each backend.
 */
#include "common/cl_ini.h"
#include "common/money.h"
#include "common/schema_catalog.h"
#include "main/core/schema/column_descriptions.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/rights_catalogue.h"
#include "main/core/schema/schema_builder.h"
#include "main/core/schema/schema_upgrade.h"
#include "main/core/schema/upgrade_steps.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Every table and view the programs use.
const QStringList kCatalogue =
    (u"AccountBook AccountBook_st CardGrade CardGrade_St CardSave CardSave_st CashWater "
     u"CashWater_st ClubCard ClubCard_St InitalInventory Metering Repeal Washingsave base "
     u"cararchive cararchive_st carbrand_st carbrand_tj_st cartype cartype_st client "
     u"client_st company defaultvalue entrust entrust_st entrustgoods entrustgoods_st "
     u"entrustitem entrustitem_st entrustotherserver entrustotherserver_st entrustoutitem "
     u"entrustoutitem_st flittingprimary flittingprimary_st flittingsecondary "
     u"flittingsecondary_st gang_st goods goods_py goods_st goodstype item item_st "
     u"itemgroupfather itemgroupfather_st itemgroupsecondary itemgroupsecondary_st "
     u"itemsecondary itemsecondary_st itemtype journal journal_st lateclear "
     u"maintainhistory_st message moneylossoverprimary moneylossoverprimary_st "
     u"moneylossoversecondary moneylossoversecondary_st numberlossoverprimary "
     u"numberlossoverprimary_st numberlossoversecondary numberlossoversecondary_st "
     u"operatemanage otherserver otherserver_st outitem outitem_st provide provide_st "
     u"receivable_st remind remind_st requisition requisition_st requisition_tj_st "
     u"rightsgroup saleprimary saleprimary_st salesecondary salesecondary_st "
     u"sms_sendhistory sms_sendhistory_st stock stock_st stockreceiveprimary "
     u"stockreceiveprimary_st stockreceivesecondary stockreceivesecondary_st temp "
     u"workcard workcard_st worker worker_st"_s)
        .split(u' ');

// Every row of every table, as text: two equal dumps mean nothing changed.
QStringList dumpData(cl::Database& db)
{
    // Only the tables the system schema declares are read. Each row becomes "table: v1|v2|…". A
    // NULL and an empty value both print as empty text, so they compare equal.
    QStringList rows;
    for (const cl::SchemaTable& table : cl::systemSchema().tables()) {
        // ORDER BY 1 gives the same rows in the same order on every dump. Without it, the engine
        // may return equal data in a different order and the comparison would fail.
        QSqlQuery query = db.exec(u"SELECT * FROM %1 ORDER BY 1"_s.arg(table.name));
        while (query.next()) {
            QStringList values;
            // The column count is read from each row's record, so tables of any width dump whole.
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << table.name + u": "_s + values.join(u'|');
        }
    }
    // A database with no stored version dumps as "version: -1" instead of failing, and still
    // compares.
    rows << u"version: "_s + QString::number(cl::storedSchemaVersion(db).value_or(-1));
    return rows;
}

// One line per catalogue relation with its column names. Equal dumps mean no column was added or
// dropped. catalog.columns throws if a relation is gone, so a lost view or table fails the test.
QStringList dumpSchema(cl::Database& db)
{
    cl::SchemaCatalog catalog(db);
    QStringList lines;
    for (const QString& name : kCatalogue)
        lines << name + u": "_s + catalog.columns(name).join(u','); // throws for a missing relation
    return lines;
}

class SchemaUpgradeTest : public cl::test::DatabaseTest {
protected:
    // Creates clini first so that load and save have a directory to use. The version is saved to
    // disk as well as returned, because the tests later reload the file to see what upgradeSchema
    // wrote back.
    cl::ClIni ini(const QString& version)
    {
        QDir(scratch().programDir()).mkpath(u"clini"_s);
        cl::ClIni file = cl::ClIni::load(scratch().programDir());
        file.setSchemaVersionText(version);
        EXPECT_TRUE(file.save());
        return file;
    }
    // The column name cannot be bound, so it is spliced into the text; the operator id is bound. A
    // missing row yields an invalid value, which toInt reads as 0.
    int grantOf(const QString& operateId, const QString& column)
    {
        return db()
            .scalar(u"SELECT %1 FROM operatemanage WHERE operateid = ?"_s.arg(column), {operateId})
            .toInt();
    }
};

// A new database holds every relation of kCatalogue, answers by the views' Chinese column names,
// and stores kCurrentSchemaVersion.
TEST_P(SchemaUpgradeTest, NewDatabaseHoldsTheWholeCatalogueAtTheCurrentVersion)
{
    cl::createNewDatabase(db(), u"pw"_s);
    cl::SchemaCatalog catalog(db());
    for (const QString& name : kCatalogue)
        EXPECT_TRUE(catalog.hasRelation(name)) << name.toStdString();
    EXPECT_EQ(cl::storedSchemaVersion(db()), cl::kCurrentSchemaVersion);

    // Views answer by their Chinese names.
    for (const QString& query :
         {u"SELECT 委托单号, 车牌号码, 应付 FROM entrust_st"_s,
          u"SELECT 货位, 库存数量, 总成本 FROM stock_St"_s, u"SELECT 流水类型, 金额 FROM CashWater_st"_s})
        EXPECT_NO_THROW(db().exec(query)) << query.toStdString();

    // Reference rows and nothing else.
    EXPECT_EQ(db().scalar(u"SELECT VersionNumber FROM defaultvalue WHERE defaultvalueid = 1"_s).toInt(), 90);
    // Only the reference rows exist: one company, a single base row for the system department, and
    // no documents.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM company WHERE companyid = '2008080808'"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT department FROM base"_s).toString(), u"系统管理"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM base"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM entrust"_s).toInt(), 0);
}

TEST_P(SchemaUpgradeTest, DatabaseAtVersion45IsBroughtForwardByTheLaterStepsOnly)
{
    // Metering must be absent at 45, so that its presence after the upgrade shows the later steps
    // ran.
    cl::createDatabaseAtVersion(db(), u"pw"_s, 45);
    EXPECT_EQ(cl::storedSchemaVersion(db()), 45);
    EXPECT_FALSE(cl::SchemaCatalog(db()).hasRelation(u"Metering"));
    // A null an earlier step would blank, and a settled order for the cash-journal rebuild.
    db().execute(u"INSERT INTO goods (goodsid, code, goodsname, spec) VALUES ('G1', 'C1', '机油', NULL)"_s);
    // An entrust settled with fact 300, of which the lateclear row below pays 100 later. The
    // rebuild must split it into 100 later and 300 − 100 = 200 first.
    db().execute(u"INSERT INTO entrust (entrustid, entrustorder, carcode, fact, balancedate, accountstate, "
                 u"defeasance) "
                 u"VALUES ('E1', 'WTD20120216-001', '粤A12345', 300, '2012-02-16 10:00:00', '√', '')"_s);
    db().execute(u"INSERT INTO lateclear (lateclearid, order_, fact, clearorder) "
                 u"VALUES ('L1', 'WTD20120216-001', 100, 'HQK20120301-001')"_s);

    cl::ClIni file = ini(u"45"_s);
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), file);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.fromVersion, 45);
    // Both the outcome and the stored version reach 61, and the file is rewritten with the new
    // version text.
    EXPECT_EQ(outcome.toVersion, 61);
    EXPECT_EQ(cl::storedSchemaVersion(db()), 61);
    EXPECT_EQ(cl::ClIni::load(scratch().programDir()).schemaVersionText(), u"61"_s);

    // spec is still NULL, so the step that would have blanked it, one at or before 45, did not run
    // again.
    EXPECT_TRUE(db().scalar(u"SELECT spec FROM goods WHERE goodsid = 'G1'"_s).isNull());
    EXPECT_TRUE(cl::SchemaCatalog(db()).hasRelation(u"Metering"));
    // The rebuilt journal holds two rows for the entrust: the later payment of 100 taken from
    // lateclear, and the first payment of 200.
    QSqlQuery water = db().exec(
        u"SELECT Cash, remark FROM CashWater WHERE OriginalOrder = 'WTD20120216-001' ORDER BY remark"_s);
    ASSERT_TRUE(water.next());
    EXPECT_EQ(cl::Money::fromSqlValue(water.value(0)), cl::Money::fromInt(100));
    EXPECT_EQ(water.value(1).toString(), u"维修单后期付款"_s);
    ASSERT_TRUE(water.next());
    EXPECT_EQ(cl::Money::fromSqlValue(water.value(0)), cl::Money::fromInt(200));
    EXPECT_EQ(water.value(1).toString(), u"维修单首次付款"_s);
    // The upgrade also writes the kind of document into the lateclear row's remark.
    EXPECT_EQ(db().scalar(u"SELECT remark FROM lateclear WHERE lateclearid = 'L1'"_s).toString(),
              u"维修单"_s);
    EXPECT_NO_THROW(db().exec(u"SELECT 委托单号, 车牌号码, 应付 FROM entrust_st"_s));
}

// A workstation whose file says 0 joins a current database: nothing that changes data runs,
// in particular the cash journal is not rebuilt.
TEST_P(SchemaUpgradeTest, NewWorkstationAgainstACurrentDatabaseChangesNoRow)
{
    cl::createNewDatabase(db(), u"pw"_s);
    db().execute(u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, SettlementWay) "
                 u"VALUES ('CW1', 1, 'WTD20260101-001', 50, 1)"_s);
    const QStringList before = dumpData(db());
    // An empty version text stands for the workstation whose file says 0. Every row, including the
    // added CashWater row, must be unchanged, and the file must take the database's version 61.
    cl::ClIni file = ini(QString());
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), file);
    EXPECT_TRUE(outcome.error.isEmpty());
    EXPECT_EQ(dumpData(db()), before);
    EXPECT_EQ(cl::ClIni::load(scratch().programDir()).schemaVersionText(), u"61"_s);
}

TEST_P(SchemaUpgradeTest, UpgradeTwiceChangesNothing)
{
    // The first upgrade from 30 does the real work. The second starts from a current database and
    // must leave both the columns and the data exactly as they were.
    cl::createDatabaseAtVersion(db(), u"pw"_s, 30);
    cl::ClIni file = ini(u"30"_s);
    ASSERT_TRUE(cl::upgradeSchema(db(), file).error.isEmpty());
    const QStringList schema = dumpSchema(db());
    const QStringList data = dumpData(db());
    ASSERT_TRUE(cl::upgradeSchema(db(), file).error.isEmpty());
    EXPECT_EQ(dumpSchema(db()), schema);
    EXPECT_EQ(dumpData(db()), data);
}

TEST_P(SchemaUpgradeTest, RightsAddedByStepsGoToTheAdministratorOnly)
{
    cl::createDatabaseAtVersion(db(), u"pw"_s, 25);
    // An operator in a group other than the administrator's, holding one right granted by hand
    // before the upgrade.
    db().execute(u"INSERT INTO rightsgroup (rightsgroup, no_id) VALUES ('收银', 1)"_s);
    const int group = db().scalar(u"SELECT id FROM rightsgroup WHERE rightsgroup = '收银'"_s).toInt();
    // Greater than 1 means the new group is not the first rightsgroup row, so OPT1's grants can
    // differ from WK888's.
    EXPECT_GT(group, 1);
    db().execute(
        u"INSERT INTO operatemanage (operateid, rightsmanageid, p_sale_view) VALUES ('OPT1', ?, 1)"_s,
        {group});
    cl::ClIni file = ini(u"25"_s);
    ASSERT_TRUE(cl::upgradeSchema(db(), file).error.isEmpty());

    cl::SchemaCatalog catalog(db());
    QHash<QString, QString> descriptions;
    for (const cl::DescribedColumn& c : cl::describedColumns(db(), catalog, u"operatemanage"_s))
        descriptions.insert(c.column.toLower(), c.description);
    int stepRights = 0;
    // Each rights key added after version 25 must be granted to WK888, withheld from OPT1, and
    // described on its operatemanage column. Exactly 29 such keys exist.
    for (const cl::RightsKey& key : cl::rightsCatalogue()) {
        if (key.addedInVersion <= 25) continue;
        ++stepRights;
        EXPECT_EQ(grantOf(u"WK888"_s, key.column), 1) << key.column.toStdString();
        EXPECT_EQ(grantOf(u"OPT1"_s, key.column), 0) << key.column.toStdString();
        EXPECT_EQ(descriptions.value(key.column.toLower()), key.description);
    }
    EXPECT_EQ(stepRights, 29);
    // The right OPT1 held before the upgrade is kept.
    EXPECT_EQ(grantOf(u"OPT1"_s, u"p_sale_view"_s), 1);
}

TEST_P(SchemaUpgradeTest, AFailingUpgradeChangesNothing)
{
    cl::createDatabaseAtVersion(db(), u"pw"_s, 45);
    // Without the stock table the last step cannot fill its new column.
    db().execute(u"DROP TABLE stock"_s);
    cl::ClIni file = ini(u"45"_s);
    // The whole upgrade fails as one. The stored version stays 45, Metering (made by a step after
    // 45) is absent, and the file still says 45.
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), file);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(cl::storedSchemaVersion(db()), 45);
    EXPECT_FALSE(cl::SchemaCatalog(db()).hasRelation(u"Metering"));
    EXPECT_EQ(cl::ClIni::load(scratch().programDir()).schemaVersionText(), u"45"_s);
}

QStringList indexNames(cl::Database& db)
{
    QStringList names;
    // Names are lowercased because a backend may report them in a different case than they were
    // declared.
    QSqlQuery query = db.exec(db.dialect().listIndexesQuery());
    while (query.next())
        names << query.value(0).toString().toLower();
    return names;
}

// Changes every schema change makes: SQLite counts them; on PostgreSQL every view and index
// made again gets a new object id.
QString schemaStamp(cl::Database& db)
{
    // SQLite's schema_version rises on every schema change, so an equal value means nothing was
    // made again.
    if (db.backend() == cl::Backend::Sqlite) return db.scalar(u"PRAGMA schema_version"_s).toString();
    // On PostgreSQL, each view and index of the current schema is listed as name=oid in name
    // order. A view or index that is dropped and made again gets a new oid, so the text changes.
    return db
        .scalar(u"SELECT string_agg(c.relname || '=' || c.oid, ',' ORDER BY c.relname) FROM pg_class c "
                u"JOIN pg_namespace n ON c.relnamespace = n.oid "
                u"WHERE n.nspname = current_schema() AND c.relkind IN ('v', 'i')"_s)
        .toString();
}

// The previous program left the database at the current version with a view in an older form,
// an index missing and no record of what it made: the next start brings both back.
TEST_P(SchemaUpgradeTest, ViewsAndIndexesAreBroughtToTheirDeclarationsAtEveryStart)
{
    cl::createNewDatabase(db(), u"pw"_s);
    // The older form of journal_st lacks the columns 明细 and 操作员, which the check after the upgrade
    // selects.
    db().execute(u"DROP VIEW journal_st"_s);
    db().execute(
        u"CREATE VIEW journal_st AS SELECT journal.id, journal.operatedate AS \"操作日期\" FROM journal"_s);
    db().execute(u"DROP INDEX ix_journal_operatedate"_s);
    // Without schema_object the upgrade has no record of what it made, and must compare the
    // declarations itself.
    db().execute(u"DROP TABLE IF EXISTS schema_object"_s);

    const QString current = QString::number(cl::kCurrentSchemaVersion);
    cl::ClIni file = ini(current);
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), file);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // No version step runs, since both versions are already current; only the views and indexes
    // are remade.
    EXPECT_EQ(outcome.fromVersion, cl::kCurrentSchemaVersion);
    EXPECT_EQ(outcome.toVersion, cl::kCurrentSchemaVersion);
    EXPECT_NO_THROW(db().exec(u"SELECT \"明细\", \"操作员\" FROM journal_st"_s));
    EXPECT_TRUE(indexNames(db()).contains(u"ix_journal_operatedate"_s));

    // Once they match, a start makes nothing again (and takes no locks for it).
    const QString stamp = schemaStamp(db());
    ASSERT_TRUE(cl::upgradeSchema(db(), file).error.isEmpty());
    EXPECT_EQ(schemaStamp(db()), stamp);
}

// A newer program keeps other views and indexes; an older workstation leaves them be.
TEST_P(SchemaUpgradeTest, DatabaseOfANewerProgramIsLeftAsItIs)
{
    cl::createNewDatabase(db(), u"pw"_s);
    // The stored version is set one past what this program knows, and a view is dropped.
    db().execute(u"UPDATE schema_version SET version = ?"_s, {cl::kCurrentSchemaVersion + 1});
    db().execute(u"DROP VIEW journal_st"_s);
    cl::ClIni file = ini(QString::number(cl::kCurrentSchemaVersion));
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), file);
    EXPECT_TRUE(outcome.error.isEmpty());
    // The newer version is reported back unchanged, and the dropped view is not recreated.
    EXPECT_EQ(outcome.toVersion, cl::kCurrentSchemaVersion + 1);
    EXPECT_FALSE(cl::SchemaCatalog(db()).hasRelation(u"journal_st"));
}

// Runs every SchemaUpgradeTest once per backend the test support provides.
CL_INSTANTIATE_FOR_BACKENDS(SchemaUpgradeTest);

} // namespace
