/*
 * Checks goods pricing and the goods writes of GoodsService. derivedSalePrice is first tested as
 * plain arithmetic over a table of cases. The fixture tests, run once per backend, then cover the
 * per-goods margin and decimals lookups, add and change validation, equality of articles, journal
 * rows, the edit right, a failed insert and voiding. refusalOf turns a refused call into its
 * headline and a success into an empty string, so each case compares one string.
 */
#include "main/core/goods/goods_identity.h"
#include "main/core/goods/goods_pricing.h"
#include "main/core/services/record_voiding.h"
#include "main/core/services/rights_check.h"
#include "tests/core/goods/goods_fixture.h"
#include "tests/support/refusal_of.h"

using namespace Qt::StringLiterals;

namespace {

using cl::GoodsService;
using cl::Money;

// Parses a literal and dereferences the result without a check, so it takes only valid numbers.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

TEST(DerivedSalePrice, CostOverOneMinusMarginRoundedOnceHalvesToEven)
{
    struct Case {
        const char* cost;
        const char* margin;
        int decimals;
        const char* expected; // empty: no price gives the margin
    };
    // The price is cost / (1 − margin/100), rounded once at the given decimals with ties to even.
    // For example, 10 at 30 % is 14.2857… and becomes 14.29, 1.4 at 30 % is exactly 2, and 5 at
    // 99.99 % is 5 / 0.0001 = 50000. Negative costs and margins still give a price, 80 at −25 %
    // being 80 / 1.25 = 64. Margins of 100 and 120 give none, and so do decimals outside 0 to 4.
    const Case cases[]{
        {"100", "20", 2, "125.00"},    {"10", "30", 2, "14.29"}, // 14.2857...
        {"10", "30", 0, "14"},         {"0.1", "20", 2, "0.12"}, // 0.125: the half goes to the even cent
        {"0.3", "20", 2, "0.38"},                                // 0.375
        {"1", "20", 1, "1.2"},                                   // 1.25
        {"1.4", "30", 2, "2.00"},                                // exactly 2
        {"0.0001", "50", 4, "0.0002"}, {"3", "0", 2, "3.00"},     {"5", "99.99", 2, "50000.00"},
        {"-10", "20", 2, "-12.50"},    {"80", "-25", 2, "64.00"}, {"5", "100", 2, ""},
        {"5", "120", 2, ""},           {"5", "20", 5, ""},        {"5", "20", -1, ""},
    };
    for (const Case& c : cases) {
        const std::optional<Money> price = cl::derivedSalePrice(money(c.cost), money(c.margin), c.decimals);
        const std::string label = std::string(c.cost) + " " + c.margin + " " + std::to_string(c.decimals);
        // An empty expected text means no price may be returned.
        if (*c.expected == '\0') {
            EXPECT_FALSE(price) << label;
        } else {
            ASSERT_TRUE(price) << label;
            EXPECT_EQ(price->toString(c.decimals), QString::fromLatin1(c.expected)) << label;
        }
    }
}

class GoodsServiceTest : public cl::test::GoodsTest {};

TEST_P(GoodsServiceTest, PostingsReadTheRowsMarginAndDecimalsOrTheDefaults)
{
    // The goods row stores margin 25 and one decimal, so 0.1875 / 0.75 = 0.25 ties to 0.2, and 3 /
    // 0.75 = 4 prints as 4.0. An unknown id falls back to 20 % and two decimals, so 1 / 0.8 =
    // 1.25.
    cl::Goods g = newGoods(u"机油滤芯"_s);
    g.profitMargin = money("25");
    g.digit = 1;
    ASSERT_EQ(cl::test::refusalOf([&] { GoodsService(db(), *catalog).add(g); }), QString());
    struct Case {
        QString id;
        const char* cost;
        const char* expected;
    };
    const QList<Case> cases{
        {g.id, "0.1875", "0.2"}, // 0.25 at one decimal: the half goes to the even tenth
        {g.id, "3", "4.0"},
        {u"HP-none"_s, "1", "1.25"}, // no such goods: 20 % and two decimals
    };
    for (const Case& c : cases) {
        const int decimals = cl::saleDecimalsOf(db(), c.id);
        const auto price = cl::derivedSalePrice(money(c.cost), cl::profitMarginOf(db(), c.id), decimals);
        ASSERT_TRUE(price) << c.cost;
        EXPECT_EQ(price->toString(decimals), QString::fromLatin1(c.expected)) << c.cost;
    }
}

TEST_P(GoodsServiceTest, AddedGoodsCarryInitialsOperatorAndJournalRow)
{
    // add trims the name, fills pinyin initials as mnemocode and gives an id beginning with HP.
    // The stored row also carries the operator's name, and one journal row names the goods.
    cl::Goods g = newGoods(u" 汽油滤清器 "_s);
    ASSERT_EQ(cl::test::refusalOf([&] { GoodsService(db(), *catalog).add(g); }), QString());
    ASSERT_TRUE(g.id.startsWith(u"HP"_s));
    const cl::Goods stored = *GoodsService(db(), *catalog).load(g.id);
    EXPECT_EQ(stored.name, u"汽油滤清器"_s);
    EXPECT_EQ(stored.mnemocode, u"QYLQQ"_s);
    EXPECT_EQ(stored.typeCode, u"T1"_s);
    EXPECT_EQ(stored.profitMargin, money("30"));
    EXPECT_EQ(stored.digit, 2);
    EXPECT_EQ(db().scalar(u"SELECT operater FROM goods WHERE goodsid = ?"_s, {g.id}).toString(), u"管理员"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '货品资料' AND result = '增加' "
                    u"AND describes = '增加货品汽油滤清器'"_s),
              1);
}

TEST_P(GoodsServiceTest, AddRefusesIncompleteRowsBadMarginsAndEqualArticlesVoidedOrNot)
{
    addGoods(u"刹车片"_s, u"B-1"_s);
    const QString voided = addGoods(u"火花塞"_s, u"C-1"_s);
    db().execute(u"UPDATE goods SET defeasance = '√' WHERE goodsid = ?"_s, {voided});
    const QString duplicate = u"已有相同记录存在！[货品名称 编号 规格 单位 品牌 类型同时存在相同]"_s;
    struct Case {
        QString name, code, typeCode, margin;
        int digit;
        QString headline; // empty: saved
    };
    // Blank names and empty types are incomplete, margin 100 and five decimals are refused, and an
    // equal article is refused whether it is live or voided. Only the last two cases are saved, so
    // the table ends with the two fixture rows plus two.
    const QList<Case> cases{
        {u"  "_s, u"X"_s, u"T1"_s, u"30"_s, 2, u"请完整输入"_s},
        {u"轮胎"_s, u"X"_s, u""_s, u"30"_s, 2, u"请完整输入"_s},
        {u"轮胎"_s, u"X"_s, u"T1"_s, u"100"_s, 2, u"对不起利润率不能超过100%"_s},
        {u"轮胎"_s, u"X"_s, u"T1"_s, u"30"_s, 5, u"售价小数位数只能是0到4位"_s},
        {u"刹车片"_s, u"B-1"_s, u"T1"_s, u"30"_s, 2, duplicate},
        {u"火花塞"_s, u"C-1"_s, u"T1"_s, u"30"_s, 2, duplicate}, // voided rows count too
        {u"刹车片"_s, u"b-1"_s, u"T1"_s, u"30"_s, 2, {}},        // letter case tells articles apart
        {u"刹车片"_s, u"B-1"_s, u"T1_2"_s, u"30"_s, 2, {}},      // so does the type
    };
    for (const Case& c : cases) {
        cl::Goods g = newGoods(c.name, c.code);
        g.typeCode = c.typeCode;
        g.profitMargin = *Money::parse(c.margin);
        g.digit = c.digit;
        EXPECT_EQ(cl::test::refusalOf([&] { GoodsService(db(), *catalog).add(g); }), c.headline)
            << (c.name + c.code + c.typeCode).toStdString();
    }
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods"_s), 4);
    // findEqualGoods finds the voided row when every field matches, and nothing when the last
    // field differs only by letter case.
    EXPECT_EQ(cl::findEqualGoods(db(), {u"T1"_s, u"火花塞"_s, u"C-1"_s, u"博世"_s, u"个"_s, u"10W"_s}),
              voided);
    EXPECT_EQ(cl::findEqualGoods(db(), {u"T1"_s, u"火花塞"_s, u"C-1"_s, u"博世"_s, u"个"_s, u"10w"_s}),
              QString());
}

TEST_P(GoodsServiceTest, ChangeMayMakeAnEqualArticleAndJournalsIt)
{
    addGoods(u"刹车片"_s, u"B-1"_s);
    const QString id = addGoods(u"刹车片"_s, u"B-2"_s);
    GoodsService service(db(), *catalog);
    cl::Goods g = *service.load(id);
    // Unlike add, change lets the row become equal to another: B-2 renamed to B-1 is saved and
    // journalled. Once the row is voided, change is refused.
    g.code = u"B-1"_s;
    g.salePrice = money("12.5");
    EXPECT_EQ(cl::test::refusalOf([&] { service.change(g); }), QString());
    EXPECT_EQ(service.load(id)->code, u"B-1"_s);
    EXPECT_EQ(service.load(id)->salePrice, money("12.5"));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE result = '修改' AND describes = '修改货品刹车片'"_s),
              1);
    db().execute(u"UPDATE goods SET defeasance = '√' WHERE goodsid = ?"_s, {id});
    EXPECT_EQ(cl::test::refusalOf([&] { service.change(g); }), u"该货品已不存在或已被删除"_s);
}

TEST_P(GoodsServiceTest, FailedSaveIsThrownJournalledAndLeavesNoRow)
{
    // The insert into goods fails, so add throws DbError. The failure journal row is still kept,
    // while no goods row and no add journal row remain.
    refuseInserts(u"goods"_s);
    cl::Goods g = newGoods(u"刹车片"_s);
    EXPECT_THROW(GoodsService(db(), *catalog).add(g), cl::DbError);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '货品资料' AND result = '失败' "
                    u"AND describes = '异常'"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '货品资料' AND result = '增加'"_s), 0);
}

TEST_P(GoodsServiceTest, WritesNeedTheGoodsEditRight)
{
    const QString id = addGoods(u"刹车片"_s);
    // The current operator now lacks the goods edit right, so add, change and voiding all throw
    // RightRefused; the stored row keeps its name and stays live.
    cl::CurrentOperator::set({u"YG-none"_s, u"无权限"_s});
    cl::Goods g = newGoods(u"轮胎"_s);
    EXPECT_THROW(GoodsService(db(), *catalog).add(g), cl::RightRefused);
    cl::Goods stored = *GoodsService(db(), *catalog).load(id);
    stored.name = u"改名"_s;
    EXPECT_THROW(GoodsService(db(), *catalog).change(stored), cl::RightRefused);
    EXPECT_THROW(
        cl::RecordVoiding(db(), *catalog).voidRecord(cl::kGoodsEditKey, GoodsService::voidTarget(), id),
        cl::RightRefused);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE goodsname = '刹车片' AND defeasance = ''"_s), 1);
}

TEST_P(GoodsServiceTest, VoidingFreesTheLibraryRowOfTheSameId)
{
    const QString id = addGoods(u"刹车片"_s);
    // Two library rows, one sharing the goods id and one under another id, both with chk_y 1.
    db().execute(u"INSERT INTO goods_py (goodsid, goodsname, chk, chk_y) VALUES (?, '刹车片', 0, 1), "
                 u"('HP-other', '刹车片', 0, 1)"_s,
                 {id});
    ASSERT_TRUE(
        cl::RecordVoiding(db(), *catalog).voidRecord(cl::kGoodsEditKey, GoodsService::voidTarget(), id));
    EXPECT_EQ(db().scalar(u"SELECT defeasance FROM goods WHERE goodsid = ?"_s, {id}).toString(), u"√"_s);
    // count returns the single value the query selects, here the chk_y flag itself. Voiding clears
    // the flag only on the library row with the same id.
    EXPECT_EQ(count(u"SELECT chk_y FROM goods_py WHERE goodsid = ?"_s, {id}), 0);
    EXPECT_EQ(count(u"SELECT chk_y FROM goods_py WHERE goodsid = 'HP-other'"_s), 1);
}

// Runs the fixture tests once per backend.
CL_INSTANTIATE_FOR_BACKENDS(GoodsServiceTest);

} // namespace
