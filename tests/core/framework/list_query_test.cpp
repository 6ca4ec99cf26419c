#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "tests/core/framework/form_fixture.h"

#include <QAbstractItemModelTester>

using namespace Qt::StringLiterals;

namespace {

using cl::ListQuery;
using cl::ListStatement;

class ListQueryTest : public cl::test::FormDatabaseTest {
protected:
    ListQuery cashQuery() { return ListQuery(db(), *catalog, u"CashWater_st"_s, u"CashWaterid"_s); }
    int countRows(const ListStatement& statement)
    {
        return int(cl::readListTotals(db(), statement, {}).count);
    }
};

TEST_P(ListQueryTest, FooterCountsLiveRowsAndSumsMoneyExactly)
{
    addCash(u"C1"_s, u"12.35"_s);
    addCash(u"C2"_s, u"0.10"_s);
    addCash(u"C3"_s, u"0.20"_s);
    addCash(u"C4"_s, u"100.00"_s, {}, true); // voided: neither shown nor summed
    const ListQuery query = cashQuery();
    const cl::ListTotals totals = cl::readListTotals(db(), query.all(), {query.gridColumn(u"金额"_s)});
    EXPECT_EQ(totals.count, 3);
    ASSERT_EQ(totals.sums.size(), 1);
    EXPECT_EQ(totals.sums[0].toString(2), u"12.65"_s);

    const cl::ListTotals none = cl::readListTotals(db(), query.search(u"备注"_s, u"nothing"_s), {u"金额"_s});
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.sums.value(0).toString(2), u"0.00"_s);
}

TEST_P(ListQueryTest, SearchBindsTheValueAndKeepsNewestFirst)
{
    addCash(u"C1"_s, u"1"_s, u"O'Brien's car"_s);
    addCash(u"C2"_s, u"2"_s, u"o'brien again"_s);
    addCash(u"C3"_s, u"3"_s, u"other"_s);
    addCash(u"C4"_s, u"4"_s, u"O'Brien voided"_s, true);
    const ListQuery query = cashQuery();

    const ListStatement found = query.search(u"备注"_s, u"  O'BRIEN  "_s);
    EXPECT_FALSE(found.sql.contains(u"Brien"_s, Qt::CaseInsensitive));
    cl::PagedListModel model(db());
    model.open(found);
    ASSERT_EQ(model.rowCount(), 2);
    const int id = model.columnIndex(u"CashWaterid"_s);
    EXPECT_EQ(model.index(0, id).data().toString(), u"C2"_s);
    EXPECT_EQ(model.index(1, id).data().toString(), u"C1"_s);

    // Text that would break out of a quoted literal is only ever a value to look for.
    EXPECT_EQ(countRows(query.search(u"备注"_s, u"x' OR '1'='1"_s)), 0);
    EXPECT_EQ(countRows(query.search(u"备注"_s, u"'; DELETE FROM CashWater; --"_s)), 0);
    EXPECT_EQ(countRows(query.all()), 3);
    // LIKE's wildcards typed in the box are characters to look for, not patterns.
    EXPECT_EQ(countRows(query.search(u"备注"_s, u"%"_s)), 0);
    EXPECT_EQ(countRows(query.search(u"备注"_s, u"o_brien"_s)), 0);
    // Numbers and dates are searched as their text on both backends.
    EXPECT_EQ(countRows(query.search(u"金额"_s, u"3"_s)), 1);
}

TEST_P(ListQueryTest, RefusesNamesThatAreNotTheGridsOwn)
{
    const ListQuery query = cashQuery();
    EXPECT_FALSE(query.searchFields().contains(u"作废"_s));
    EXPECT_TRUE(query.searchFields().contains(u"备注"_s));
    for (const QString& field : {u"CashWaterid"_s, u"作废"_s, u"remark"_s, u"备注\" OR 1=1 --"_s, QString()})
        EXPECT_THROW(query.search(field, u"x"_s), std::invalid_argument) << field.toStdString();
    EXPECT_THROW(ListQuery(db(), *catalog, u"CashWater_st; DROP TABLE worker"_s, u"CashWaterid"_s),
                 std::invalid_argument);
    EXPECT_THROW(ListQuery(db(), *catalog, u"CashWater_st"_s, u"nosuchid"_s), std::invalid_argument);
    const ListQuery excluding(db(), *catalog, u"CashWater_st"_s, u"CashWaterid"_s, {}, {u"备注"_s});
    EXPECT_THROW(excluding.search(u"备注"_s, u"x"_s), std::invalid_argument);
}

TEST_P(ListQueryTest, ComparesTwoColumnsOnlyWhenBothAreTheGridsOwn)
{
    db().execute(
        u"INSERT INTO goods (goodsid, goodsname, stocklower, defeasance) VALUES ('G1', 'a', 3, '')"_s);
    for (const auto& [id, quantity] : {std::pair{u"K1"_s, 2}, std::pair{u"K2"_s, 3}, std::pair{u"K3"_s, 4}})
        db().execute(u"INSERT INTO stock (stockid, goodsid, storage, stocknumber) VALUES (?, 'G1', 'A', ?)"_s,
                     {id, quantity});
    const ListQuery query(db(), *catalog, u"stock_st"_s, u"stockid"_s);
    const cl::ColumnCondition low{{u"库存数量"_s}, cl::ColumnCondition::Test::NotAboveColumn, u"库存下限"_s};
    EXPECT_EQ(countRows(query.where({low})), 2);
    for (const QString& other : {u"stocklower"_s, u"库存下限\" OR 1=1 --"_s, QString()}) {
        cl::ColumnCondition wrong = low;
        wrong.value = other;
        EXPECT_THROW(query.where({wrong}), std::invalid_argument) << other.toStdString();
    }
}

TEST_P(ListQueryTest, ModelFetchesOnlyTheFirstChunkOfABigList)
{
    generateCash(100000);
    const ListQuery query = cashQuery();
    cl::PagedListModel model(db(), 200);
    model.open(query.all());
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(cl::readListTotals(db(), model.statement(), {}).count, 100000);
    EXPECT_EQ(model.index(0, model.columnIndex(u"CashWaterid"_s)).data().toString(), u"C10100000"_s);

    model.fetchUpTo(450);
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_EQ(model.index(450, model.columnIndex(u"CashWaterid"_s)).data().toString(), u"C10099550"_s);
}

TEST_P(ListQueryTest, ModelPassesTheItemModelChecksAndStopsAtTheEnd)
{
    for (int i = 1; i <= 7; ++i)
        addCash(u"C%1"_s.arg(i), u"1"_s);
    cl::PagedListModel model(db(), 3);
    model.open(cashQuery().all());
    {
        // Attached after opening: Qt's tester fetches more while it checks a reset, before it
        // has seen the reset end, and then reports its own fetch as overlapping the reset.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.fetchUpTo(100);
        EXPECT_EQ(model.rowCount(), 7);
        EXPECT_FALSE(model.canFetchMore({}));
    }
    model.reload(4);
    EXPECT_EQ(model.rowCount(), 6); // whole chunks up to the asked-for row
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString().toLower(), u"cashwaterid"_s);
}

// Every id the model holds, top to bottom, as one text that a failure prints readably.
std::string idText(const QStringList& ids)
{
    return ids.join(u' ').toStdString();
}

QStringList idsOf(const cl::PagedListModel& model)
{
    QStringList ids;
    const int id = model.columnIndex(u"CashWaterid"_s);
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row, id).data().toString();
    return ids;
}

// Ids C100..C199 ordered by 备注 (remark) with only three values: NULL for every third id, then
// "b" and "a". Newest first: the NULLs lead (as the largest), and ids break ties downwards.
class KeyedListTest : public ListQueryTest {
protected:
    // A cash row whose remark is NULL when `remark` is a null QVariant, on `target` (this test's
    // connection unless another is given).
    void addRemarked(const QString& id, const QVariant& remark, cl::Database* target = nullptr)
    {
        (target ? *target : db())
            .execute(u"INSERT INTO CashWater (CashWaterid, Cash, remark, defeasance) VALUES (?, 1, ?, '')"_s,
                     {id, remark});
    }
    void addTiedRows()
    {
        for (int i = 100; i < 200; ++i)
            addRemarked(u"C%1"_s.arg(i), i % 3 == 0 ? QVariant() : i % 3 == 1 ? u"b"_s : u"a"_s);
    }
    ListQuery byRemark() { return ListQuery(db(), *catalog, u"CashWater_st"_s, u"CashWaterid"_s, u"备注"_s); }
    static QStringList expectedOrder()
    {
        QStringList ids;
        for (int group : {0, 1, 2})
            for (int i = 199; i >= 100; --i)
                if (i % 3 == group) ids << u"C%1"_s.arg(i);
        return ids;
    }
};

TEST_P(KeyedListTest, EqualSortValuesNeitherRepeatNorSkipAcrossChunks)
{
    addTiedRows();
    cl::PagedListModel model(db(), 7);
    model.open(byRemark().all());
    model.fetchUpTo(1000);
    const QStringList ids = idsOf(model);
    ASSERT_EQ(ids.size(), 100);
    EXPECT_EQ(idText(ids), idText(expectedOrder()));
    EXPECT_EQ(ids.first(), u"C198"_s); // NULL remarks first on both backends
    EXPECT_EQ(ids[32], u"C102"_s);     // last of the 33 NULLs
    EXPECT_EQ(ids[33], u"C199"_s);     // first "b"
    EXPECT_EQ(ids.last(), u"C101"_s);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.queryCount(), 15); // 100 rows in chunks of 7
}

TEST_P(KeyedListTest, ALongSearchedTextReadsItsFewRowsInChunksNewestFirst)
{
    QStringList expected;
    for (int i = 100; i < 160; ++i) {
        addRemarked(u"C%1"_s.arg(i), i % 2 == 0 ? u"机油滤清器"_s : u"空气滤清器"_s);
        if (i % 2 == 0) expected.prepend(u"C%1"_s.arg(i));
    }
    cl::PagedListModel model(db(), 7);
    model.open(cashQuery().search(u"备注"_s, u"机油滤"_s));
    model.fetchUpTo(1000);
    EXPECT_EQ(idText(idsOf(model)), idText(expected));
    EXPECT_EQ(model.queryCount(), 5); // 30 rows in chunks of 7
}

TEST_P(KeyedListTest, RowsSavedElsewhereBetweenChunksShiftNothing)
{
    addTiedRows();
    cl::PagedListModel model(db(), 7);
    model.open(byRemark().all());
    model.fetchUpTo(40);
    const std::unique_ptr<cl::Database> other = scratch().connect(u"other-workstation"_s);
    // A NULL and a "b" that sort above the 42 rows read, two "a"s that sort below them.
    for (const QString& id : {u"C300"_s, u"C301"_s, u"C302"_s, u"C150x"_s})
        other->execute(
            u"INSERT INTO CashWater (CashWaterid, Cash, remark, defeasance) VALUES (?, 1, ?, '')"_s,
            {id, id == u"C300"_s   ? QVariant()
                 : id == u"C301"_s ? u"b"_s
                                   : u"a"_s});
    model.fetchUpTo(1000);
    QStringList ids = idsOf(model);
    EXPECT_EQ(ids.removeDuplicates(), 0);
    for (const QString& id : {u"C300"_s, u"C301"_s}) // before the rows read: not shown
        ids.removeAll(id);
    for (const QString& id : {u"C302"_s, u"C150x"_s}) // after them: shown once in place
        EXPECT_EQ(ids.removeAll(id), 1) << id.toStdString();
    EXPECT_EQ(idText(ids), idText(expectedOrder()));
}

TEST_P(KeyedListTest, ReturnsDeepIntoTheListInFewQueriesAndScrollsBothWays)
{
    addTiedRows();
    cl::PagedListModel model(db(), 7);
    model.open(byRemark().all());
    model.fetchUpTo(90);
    ASSERT_EQ(idsOf(model).value(85), u"C143"_s);
    addRemarked(u"C400"_s, u"b"_s); // another save moves the chosen row down one

    const int before = model.queryCount();
    EXPECT_EQ(model.reloadAt(85), 86);
    EXPECT_LE(model.queryCount() - before, 3);
    EXPECT_EQ(model.rowsAbove(), 86);
    EXPECT_EQ(idsOf(model).first(), u"C143"_s);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 87); // its number in the whole list
    model.fetchUpTo(1000);
    while (model.canFetchAbove())
        model.fetchAbove();
    EXPECT_EQ(model.rowsAbove(), 0);
    QStringList expected = expectedOrder();
    expected.insert(33, u"C400"_s); // the first "b"
    EXPECT_EQ(idText(idsOf(model)), idText(expected));

    // Near the top the rows above come in the same query.
    EXPECT_EQ(model.reloadAt(5), 5);
    EXPECT_EQ(model.rowsAbove(), 0);
    EXPECT_EQ(idsOf(model).value(5), u"C183"_s);
}

TEST_P(KeyedListTest, AscendingOrderPutsTheNullsLast)
{
    addRemarked(u"C1"_s, u"b"_s);
    addRemarked(u"C2"_s, QVariant());
    addRemarked(u"C3"_s, u"a"_s);
    addRemarked(u"C4"_s, QVariant());
    addRemarked(u"C5"_s, u"a"_s);
    ListStatement ascending = byRemark().all();
    ascending.key.descending = false;
    ascending.sql = ascending.unordered + cl::keyedOrderBy(ascending.key);
    cl::PagedListModel model(db(), 2);
    model.open(ascending);
    model.fetchUpTo(100);
    EXPECT_EQ(idText(idsOf(model)), "C3 C5 C1 C2 C4");
    EXPECT_EQ(model.reloadAt(3), 3);
    EXPECT_EQ(idsOf(model).value(3), u"C2"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(ListQueryTest);
CL_INSTANTIATE_FOR_BACKENDS(KeyedListTest);

} // namespace
