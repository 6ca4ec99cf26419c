/*
 * Checks that the schema catalog resolves table, view and column names against the live database,
 * on every backend the fixture is instantiated for.
 */
#include "common/schema_catalog.h"
#include "tests/support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

class SchemaCatalogTest : public cl::test::DatabaseTest {};

TEST_P(SchemaCatalogTest, NamesAreCheckedAgainstTheLiveSchema)
{
    db().execute(u"CREATE TABLE ClubCard (Account BIGINT, CardNo VARCHAR(50))"_s);
    db().execute(u"CREATE VIEW ClubCard_St AS SELECT Account AS 帐号, CardNo AS 卡号 FROM ClubCard"_s);
    cl::SchemaCatalog catalog(db());

    // The lookup ignores case and returns the name as stored. The test checks that name only in
    // lower case.
    const QString table = catalog.relation(u"CLUBCARD");
    EXPECT_EQ(table.toLower(), u"clubcard"_s);
    EXPECT_EQ(catalog.column(u"clubcard", u"cardno").toLower(), u"cardno"_s);
    // Non-ASCII column names from the view come back unchanged, and columns() lists them in the
    // view's order.
    EXPECT_EQ(catalog.column(u"ClubCard_St", u"卡号"), u"卡号"_s);
    EXPECT_EQ(catalog.columns(u"clubcard_st"), (QStringList{u"帐号"_s, u"卡号"_s}));

    // The returned names work in SQL on both backends.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(%1) FROM %2"_s.arg(catalog.column(table, u"CARDNO"), table)).toInt(),
              0);

    // SQL text, a comment marker, an unknown name and an empty name each throw invalid_argument
    // instead of returning a name.
    for (const QString& bad : {u"clubcard; DROP TABLE clubcard"_s, u"clubcard--"_s, u"no_such"_s, u""_s})
        EXPECT_THROW(catalog.relation(bad), std::invalid_argument) << bad.toStdString();
    EXPECT_THROW(catalog.column(u"clubcard", u"cardno = cardno OR 1=1"), std::invalid_argument);
}

TEST_P(SchemaCatalogTest, RefreshSeesNewTables)
{
    cl::SchemaCatalog catalog(db());
    EXPECT_FALSE(catalog.hasRelation(u"later"));
    db().execute(u"CREATE TABLE later (id INTEGER)"_s);
    // The catalog keeps the schema it has read, so a table created afterwards stays unknown until
    // refresh().
    EXPECT_FALSE(catalog.hasRelation(u"later"));
    catalog.refresh();
    EXPECT_TRUE(catalog.hasRelation(u"later"));
}

CL_INSTANTIATE_FOR_BACKENDS(SchemaCatalogTest);

} // namespace
