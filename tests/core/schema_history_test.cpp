// The schema's history: a database walked from the base through every upgrade step is the
// database the declarations describe, and a declaration that no step carries out is refused.

#include "common/cl_ini.h"
#include "common/unit_of_work.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/schema_builder.h"
#include "main/core/schema/schema_upgrade.h"
#include "main/core/schema/upgrade_steps.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The columns of one table or view as the database reports them: "name type[ not null][ default x]".
QStringList liveColumns(cl::Database& db, const QString& relation)
{
    const QString sql =
        db.backend() == cl::Backend::Sqlite
            ? u"SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"_s
            : u"SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, pg_get_expr(d.adbin, "
              u"d.adrelid) "
              u"FROM pg_attribute a JOIN pg_class c ON a.attrelid = c.oid "
              u"JOIN pg_namespace n ON c.relnamespace = n.oid "
              u"LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
              u"WHERE n.nspname = current_schema() AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped"_s;
    QStringList columns;
    // The relation name is bound as a parameter on both backends.
    QSqlQuery query = db.exec(sql, {relation});
    while (query.next()) {
        // The name and type are lower-cased so that case differences between backends do not
        // count. The default is kept as the backend writes it.
        QString line = query.value(0).toString().toLower() + u' ' + query.value(1).toString().toLower();
        if (query.value(2).toBool()) line += u" not null"_s;
        if (!query.value(3).isNull()) line += u" default "_s + query.value(3).toString();
        columns << line;
    }
    // An unknown relation gives an empty list.
    return columns;
}

// The declared type of one column, lower case ("text", "numeric(15,3)").
QString liveType(cl::Database& db, const QString& relation, const QString& column)
{
    for (const QString& line : liveColumns(db, relation)) {
        // The first word of each line is the column name and the second is its type. When the
        // column is missing the result is an empty string. For example, "salenumber numeric(15,3)
        // not null" gives "numeric(15,3)".
        if (line.section(u' ', 0, 0) == column.toLower()) return line.section(u' ', 1, 1);
    }
    return {};
}

// Every column of every table and view, and every index with its statement, in a fixed order.
// Column order is left out: a column added by a step comes last in its table.
QStringList liveSchema(cl::Database& db)
{
    QStringList lines;
    QStringList relations;
    // The dialect supplies the query that lists the tables and views.
    QSqlQuery names = db.exec(db.dialect().listRelationsQuery());
    while (names.next())
        relations << names.value(0).toString();
    for (const QString& relation : relations) {
        for (const QString& column : liveColumns(db, relation))
            lines << relation.toLower() + u'.' + column;
    }
    // In SQLite, automatic indexes have no SQL text, so COALESCE turns that into an empty
    // statement instead of a null.
    QSqlQuery indexes =
        db.exec(db.backend() == cl::Backend::Sqlite
                    ? u"SELECT name, COALESCE(sql, '') FROM sqlite_master WHERE type = 'index'"_s
                    : u"SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"_s);
    while (indexes.next())
        lines << u"index "_s + indexes.value(0).toString() + u": "_s + indexes.value(1).toString();
    // Sorting makes the comparison independent of the order in which each database lists things.
    lines.sort();
    return lines;
}

// DatabaseTest supplies `db()` and `scratch()` for the backend the test is instantiated with.
class SchemaHistoryTest : public cl::test::DatabaseTest {};

TEST_P(SchemaHistoryTest, DatabaseWalkedFromTheBaseEqualsOneMadeAtTheCurrentVersion)
{
    cl::createNewDatabase(db(), u"pw"_s); // the base schema, then every step in order

    // A second, separate database on the same backend, built by the other route.
    cl::test::ScratchDatabase freshScratch(GetParam());
    const auto fresh = freshScratch.connect(u"fresh"_s);
    {
        // The builder writes inside the unit of work, and nothing is kept until `commit`.
        cl::UnitOfWork work(*fresh);
        cl::SchemaBuilder builder(work, cl::systemSchema());
        builder.createSchemaAt(cl::kCurrentSchemaVersion); // every table as declared now, at once
        builder.ensureIndexes();
        builder.ensureViews();
        work.commit();
    }

    const QStringList walked = liveSchema(db());
    const QStringList made = liveSchema(*fresh);
    // A size check, so that two almost empty listings cannot pass the comparison trivially.
    ASSERT_GT(walked.size(), 1000);
    // The comparison runs both ways, so a line missing from either database is reported with the
    // side it came from.
    for (const QString& line : walked)
        EXPECT_TRUE(made.contains(line)) << "only in the walked database: " << line.toStdString();
    for (const QString& line : made)
        EXPECT_TRUE(walked.contains(line)) << "only in the database made at once: " << line.toStdString();
}

TEST_P(SchemaHistoryTest, Step58WidensRemarksAndQuantitiesAndKeepsTheRows)
{
    // The database starts at version 57, and the rows below are written in that version's shapes.
    cl::createDatabaseAtVersion(db(), u"pw"_s, 57);
    db().execute(
        u"INSERT INTO entrust (entrustid, entrustorder, remark) VALUES ('E1', 'WTD20260105-001', '首付')"_s);
    db().execute(u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, remark) "
                 u"VALUES ('P1', 'CGD20260105-001', '到货')"_s);
    db().execute(
        u"INSERT INTO saleprimary (saleprimaryid, saleorder, remark) VALUES ('S1', 'XSD20260105-001', '现结')"_s);
    db().execute(
        u"INSERT INTO requisition (requisitionid, entrustid, salenumber) VALUES ('L1', 'E1', 1.25)"_s);
    db().execute(
        u"INSERT INTO entrustgoods (entrustgoodsid, entrustid, goodsnumber) VALUES ('EG1', 'E1', 2.5)"_s);
    db().execute(u"INSERT INTO goods (goodsid, goodsname, stocklower) VALUES ('G1', '机油', 3.5)"_s);

    // The ini is loaded from the program directory, which needs its clini folder. The ini is then
    // told that the database is at 57.
    QDir(scratch().programDir()).mkpath(u"clini"_s);
    cl::ClIni ini = cl::ClIni::load(scratch().programDir());
    ini.setSchemaVersionText(u"57"_s);
    // The upgrade from 57 runs each later step in turn.
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), ini);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // After the upgrade the stored version is 61.
    EXPECT_EQ(cl::storedSchemaVersion(db()), 61);

    // A remark of 1500 characters.
    const QString longRemark = QString(1500, u'款');
    // One case per widened column: the row, the value written at 57, a value the wider column must
    // now take, and the type it must report.
    const struct {
        QString table, key, id, column, oldValue, newValue, type;
    } cases[] = {
        {u"entrust"_s, u"entrustid"_s, u"E1"_s, u"remark"_s, u"首付"_s, longRemark, u"text"_s},
        {u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s, u"P1"_s, u"remark"_s, u"到货"_s, longRemark,
         u"text"_s},
        {u"saleprimary"_s, u"saleprimaryid"_s, u"S1"_s, u"remark"_s, u"现结"_s, longRemark, u"text"_s},
        {u"requisition"_s, u"requisitionid"_s, u"L1"_s, u"salenumber"_s, u"1.25"_s, u"-1.125"_s,
         u"numeric(15,3)"_s},
        {u"entrustgoods"_s, u"entrustgoodsid"_s, u"EG1"_s, u"goodsnumber"_s, u"2.5"_s, u"2.125"_s,
         u"numeric(15,3)"_s},
        {u"goods"_s, u"goodsid"_s, u"G1"_s, u"stocklower"_s, u"3.5"_s, u"0.005"_s, u"numeric(15,3)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.table + u'.' + c.column).toStdString());
        // Reads the column for the row's key. The names come from the table above, and the key
        // value is bound as a parameter.
        const QString read = u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(c.column, c.table, c.key);
        const bool number = c.type.startsWith(u"numeric"_s);
        // The value written at 57 survived the rebuild. Numbers are compared as doubles, so the
        // form a backend returns them in does not matter.
        const QVariant kept = db().scalar(read, {c.id});
        if (number)
            EXPECT_DOUBLE_EQ(kept.toDouble(), c.oldValue.toDouble());
        else
            EXPECT_EQ(kept.toString(), c.oldValue);

        // The new values use the third decimal, −1.125, 2.125 and 0.005, or the long remark. Each
        // must be stored without error.
        EXPECT_NO_THROW(db().execute(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(c.table, c.column, c.key),
                                     {c.newValue, c.id}));
        // The read-back must equal what was written, so nothing was cut or rounded.
        const QVariant stored = db().scalar(read, {c.id});
        if (number)
            EXPECT_DOUBLE_EQ(stored.toDouble(), c.newValue.toDouble());
        else
            EXPECT_EQ(stored.toString(), c.newValue);
        // The column now reports the widened type.
        EXPECT_EQ(liveType(db(), c.table, c.column), c.type);
    }

    // The rebuilt tables kept their indexes and views read them.
    EXPECT_THROW(
        db().execute(u"INSERT INTO entrust (entrustid, entrustorder) VALUES ('E2', 'WTD20260105-001')"_s),
        cl::DbError);
    // The view saleprimary_st reads the rebuilt table and returns the whole long remark.
    EXPECT_EQ(db().scalar(u"SELECT \"备注\" FROM saleprimary_st WHERE saleprimaryid = 'S1'"_s).toString(),
              longRemark);
}

TEST_P(SchemaHistoryTest, Step59GivesSuppliersAndOtherChargesTheInitialsOfTheirNames)
{
    // The database starts at version 58.
    cl::createDatabaseAtVersion(db(), u"pw"_s, 58);
    // The supplier's name has spaces before and after it.
    db().execute(u"INSERT INTO provide (provideid, name) VALUES ('GYS1', ' 恒通配件 ')"_s);
    db().execute(u"INSERT INTO otherserver (otherserverid, servername) VALUES ('QTFW1', '拖车费A')"_s);

    QDir(scratch().programDir()).mkpath(u"clini"_s);
    cl::ClIni ini = cl::ClIni::load(scratch().programDir());
    ini.setSchemaVersionText(u"58"_s);
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), ini);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();

    // The surrounding spaces add nothing, so four characters give four initials.
    EXPECT_EQ(db().scalar(u"SELECT \"拼音码\" FROM provide_st WHERE provideid = 'GYS1'"_s).toString(),
              u"HTPJ"_s);
    // The Latin letter at the end is kept as it is.
    EXPECT_EQ(
        db().scalar(u"SELECT \"拼音码\" FROM otherserver_st WHERE otherserverid = 'QTFW1'"_s).toString(),
        u"TCFA"_s);
}

TEST_P(SchemaHistoryTest, Step60LeavesOneLiveCustomerPerNameAndFillsInitials)
{
    // The database starts at version 59.
    cl::createDatabaseAtVersion(db(), u"pw"_s, 59);
    // Indexes are made as declared now whatever the version; a database of version 59 had none.
    db().execute(u"DROP INDEX ux_client_clientname_live"_s);
    // KH1, KH2 and KH3 share one name, and KH3 is already voided. KH4 has a name of its own.
    db().execute(
        u"INSERT INTO client (clientid, clientname, defeasance) VALUES "
        u"('KH1', '长安汽车', ''), ('KH2', '长安汽车', ''), ('KH3', '长安汽车', '√'), ('KH4', '张三', '')"_s);
    db().execute(
        u"INSERT INTO cararchive (cararchiveid, carcode, clientname) VALUES ('QCDA1', '渝A12345', '长安汽车')"_s);

    QDir(scratch().programDir()).mkpath(u"clini"_s);
    cl::ClIni ini = cl::ClIni::load(scratch().programDir());
    ini.setSchemaVersionText(u"59"_s);
    const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(db(), ini);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();

    QStringList rows;
    QSqlQuery read = db().exec(u"SELECT clientid, defeasance, py FROM client ORDER BY clientid"_s);
    while (read.next())
        rows << read.value(0).toString() + u' ' + read.value(1).toString() + u' ' + read.value(2).toString();
    // Of the three rows with the shared name, KH1, the first by id, stays live. KH2 is voided and
    // KH3 stays voided. Every row, voided ones included, gets its initials.
    EXPECT_EQ(rows, (QStringList{u"KH1  CAQC"_s, u"KH2 √ CAQC"_s, u"KH3 √ CAQC"_s, u"KH4  ZS"_s}));
    // The car-archive view shows the initials of the client's name.
    EXPECT_EQ(db().scalar(u"SELECT \"拼音码\" FROM cararchive_st WHERE cararchiveid = 'QCDA1'"_s).toString(),
              u"CAQC"_s);
    // From now on the database itself refuses a second live customer of a name.
    EXPECT_THROW(db().execute(u"INSERT INTO client (clientid, clientname) VALUES ('KH5', '张三')"_s),
                 cl::DbError);
    // A voided row with a taken name is still accepted, so the uniqueness covers live customers
    // only.
    EXPECT_NO_THROW(
        db().execute(u"INSERT INTO client (clientid, clientname, defeasance) VALUES ('KH6', '张三', '√')"_s));
}

// Each TEST_P above runs once for every backend this macro instantiates.
CL_INSTANTIATE_FOR_BACKENDS(SchemaHistoryTest);

// Declarations name the step that makes each change; a step that does not exist would leave
// every existing database without it.
TEST(SchemaDeclarationTest, RefusesChangesThatNoStepMakes)
{
    // A definition whose upgrade steps are 24, 25 and 27 only.
    cl::SchemaDefinition s({24, 25, 27});
    cl::TableBuilder base = s.table(u"base_table"_s);
    base.varchar(u"kept"_s);
    // Adding a column at 24 and retyping it at 27 both name existing steps.
    EXPECT_NO_THROW(base.varchar(u"added"_s).since(24).retype(27, cl::ColumnType::Text));

    // There is no step 26.
    EXPECT_THROW(base.varchar(u"no_step"_s).since(26), std::logic_error);
    // 28 is beyond every step.
    EXPECT_THROW(base.varchar(u"beyond"_s).since(28), std::logic_error);
    // A retype also needs an existing step.
    EXPECT_THROW(base.varchar(u"retyped_by_no_step"_s).retype(26, cl::ColumnType::Text), std::logic_error);
    // A column cannot be retyped at 24 when it is only added at 25.
    EXPECT_THROW(base.varchar(u"retyped_first"_s).since(25).retype(24, cl::ColumnType::Text),
                 std::logic_error);
    // A table too can only appear at an existing step.
    EXPECT_THROW(s.table(u"made_by_no_step"_s, 26), std::logic_error);

    // A table that appears at step 25.
    cl::TableBuilder later = s.table(u"later_table"_s, 25);
    // A column cannot be older than the table that holds it.
    EXPECT_THROW(later.varchar(u"older_than_its_table"_s).since(24), std::logic_error);
    // A column without `since` dates from its table's version 25, so retyping it at 27 is
    // accepted.
    EXPECT_NO_THROW(later.varchar(u"with_the_table"_s).retype(27, cl::ColumnType::Text));
}

// What a table declares for `version`, as text: names, types, keys, nullability and defaults.
QString declaredShape(const cl::SchemaTable& table, int version)
{
    QStringList columns;
    // `at(version)` gives the table as it stood at that version, and its columns are taken in that
    // order.
    for (const cl::ColumnDef& c : table.at(version).columns)
        columns << u"%1 %2 %3 %4 %5 %6 %7"_s.arg(c.name)
                       .arg(static_cast<int>(c.type))
                       .arg(c.length)
                       .arg(c.scale)
                       .arg(c.notNull)
                       .arg(c.primaryKey)
                       .arg(c.defaultSql);
    // One line per column. Any change of order, type, length, scale, key, nullability or default
    // changes the text.
    return columns.join(u'\n');
}

// The tables as version 58 shipped them: every database at 58 holds exactly these, so a change
// to one (a column declared without the step that adds it, another type or default without the
// step that changes it) would reach new databases only. Later changes go into new steps, which
// leave these shapes as they are.
TEST(SchemaDeclarationTest, TablesAsShippedAtVersion58StayAsTheyWere)
{
    // The expected value for each table is the first 12 hex characters of the hash of its declared
    // shape at version 58.
    const QHash<QString, QString> shipped{
        {u"worker"_s, u"f0ebe9ffe934"_s},
        {u"rightsgroup"_s, u"7e6dce972c26"_s},
        {u"operatemanage"_s, u"1a897b214e31"_s},
        {u"journal"_s, u"13fdb10158ae"_s},
        {u"base"_s, u"7fc7771030f2"_s},
        {u"cartype"_s, u"98d84a9cead4"_s},
        {u"department"_s, u"955957fac727"_s},
        {u"defaultvalue"_s, u"204220e60959"_s},
        {u"company"_s, u"8f66ec471775"_s},
        {u"temp"_s, u"e2e730d7078d"_s},
        {u"entrust"_s, u"2b0a4f42d0b3"_s},
        {u"entrustitem"_s, u"69ccace21ae4"_s},
        {u"entrustgoods"_s, u"d8b3da5af556"_s},
        {u"entrustoutitem"_s, u"c907221c1ba3"_s},
        {u"entrustotherserver"_s, u"2546338f9797"_s},
        {u"workcard"_s, u"c16d4fad3819"_s},
        {u"requisition"_s, u"a5f5f542e4d7"_s},
        {u"lateclear"_s, u"31064d0bfadb"_s},
        {u"itemtype"_s, u"5b474f2a7f7e"_s},
        {u"item"_s, u"38f73c2cf144"_s},
        {u"itemsecondary"_s, u"61a0ab8ec95b"_s},
        {u"itemgroupfather"_s, u"01d1d9597be0"_s},
        {u"itemgroupsecondary"_s, u"7130fb8ba8e7"_s},
        {u"outitem"_s, u"8a965ae9cfc4"_s},
        {u"otherserver"_s, u"a7c3e75c35ca"_s},
        {u"goods"_s, u"320608a7f252"_s},
        {u"goodstype"_s, u"92cdd0dea70e"_s},
        {u"goods_py"_s, u"2dcba17219fd"_s},
        {u"stock"_s, u"17172b6b4033"_s},
        {u"stockreceiveprimary"_s, u"94af3ff069ab"_s},
        {u"stockreceivesecondary"_s, u"34b4ce761a38"_s},
        {u"saleprimary"_s, u"d26ead8bcaff"_s},
        {u"salesecondary"_s, u"4bdde63ee674"_s},
        {u"flittingprimary"_s, u"8ae4630311f0"_s},
        {u"flittingsecondary"_s, u"2f4d8d5fea2b"_s},
        {u"numberlossoverprimary"_s, u"ec11ca3c0d61"_s},
        {u"numberlossoversecondary"_s, u"57c3ad5a81ef"_s},
        {u"moneylossoverprimary"_s, u"ec5d4419174a"_s},
        {u"moneylossoversecondary"_s, u"7d4aec9256fe"_s},
        {u"provide"_s, u"c84b3a91f89b"_s},
        {u"InitalInventory"_s, u"a2afae3d77b4"_s},
        {u"client"_s, u"1a64f8d91a3c"_s},
        {u"cararchive"_s, u"74a916e5acb3"_s},
        {u"CardGrade"_s, u"1eec541afee4"_s},
        {u"ClubCard"_s, u"e9ba792fa048"_s},
        {u"CardSave"_s, u"749247f01f04"_s},
        {u"Repeal"_s, u"1af1cd211e19"_s},
        {u"CashWater"_s, u"cc33b3ac9e09"_s},
        {u"AccountBook"_s, u"2efe3a7b3e86"_s},
        {u"Washingsave"_s, u"a1049364557f"_s},
        {u"Metering"_s, u"902a2506212d"_s},
        {u"sms_sendhistory"_s, u"ed5f3c6ea0b3"_s},
        {u"message"_s, u"c83d9acdfb5c"_s},
        {u"remind"_s, u"0429288bf31f"_s},
    };
    int tables = 0;
    for (const cl::SchemaTable& table : cl::systemSchema().tables()) {
        // Tables that first appear after version 58 are not part of this check.
        if (table.sinceVersion > 58) continue;
        ++tables;
        // SHA-1 over the UTF-8 shape text, in hex, cut to its first 12 characters, so it matches
        // the form of the stored values.
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(declaredShape(table, 58).toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(12));
        // A table missing from the map looks up an empty string, so it fails here too.
        EXPECT_EQ(hash, shipped.value(table.name))
            << table.name.toStdString()
            << " changed since version 58 shipped; declare the change in a new upgrade step";
    }
    // The count must equal the map's size, so a listed table that is no longer declared at 58
    // fails the test.
    EXPECT_EQ(tables, shipped.size());
}

} // namespace
