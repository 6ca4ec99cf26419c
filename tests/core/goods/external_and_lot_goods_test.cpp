/*
 * Tests three things: the rounding of external goods line prices, the flow that adds an external
 * goods line, and the batch creation of goods from the goods_py library. ExternalGoodsTest turns
 * the external goods flag on and replaces runModal with a callback that fills the dialog, picks
 * type T1_2 and confirms, so ask runs without a user. LotGoodsTest adds library rows, some ticked,
 * beside catalogue rows equal to two of them. It drives LotGoodsService directly or through the
 * window, whose add runs on a worker and ends with addFinished. Each test compares the shown
 * messages, notices and row counts.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/goods/external_goods.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/goods/lot_goods.h"
#include "main/core/goods/tfrm_externalgoodsedit.h"
#include "main/core/goods/tfrm_lotgoodsedit.h"
#include "tests/core/goods/goods_fixture.h"
#include "tests/support/refusal_of.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;

Money money(const char* text)
{
    // The parse result is dereferenced unchecked; only fixed valid literals are passed in.
    return *Money::parse(QString::fromLatin1(text));
}

TEST(ExternalLinePrices, ChargedPriceAndAmountRoundToTheCentHalvesToEven)
{
    struct Case {
        const char *price, *discount, *quantity, *charged, *amount;
    };
    // A zero discount counts as none. The products 0.025 and 1.665 are exact halves, and they
    // round to the even cents 0.02 and 1.66.
    const Case cases[]{
        {"10", "0.85", "3", "8.50", "25.50"}, {"9.99", "0.95", "1", "9.49", "9.49"}, // 9.4905
        {"0.05", "0.5", "1", "0.02", "0.02"}, // 0.025: the half goes to the even cent
        {"12.5", "0", "2", "12.50", "25.00"}, // no discount given: the full price
        {"3.33", "1", "0.5", "3.33", "1.66"}, // 1.665
    };
    for (const Case& c : cases) {
        const cl::ExternalLinePrices prices =
            cl::externalLinePrices(money(c.price), money(c.discount), money(c.quantity));
        EXPECT_EQ(prices.chargedPrice.toString(2), QString::fromLatin1(c.charged)) << c.price;
        EXPECT_EQ(prices.amount.toString(2), QString::fromLatin1(c.amount)) << c.price;
    }
}

class ExternalGoodsTest : public cl::test::GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (IsSkipped()) return;
        // The flag allows adding external goods; the refusal test turns it off again.
        db().execute(u"UPDATE defaultvalue SET externalgoodsflag = 1 WHERE defaultvalueid = 1"_s);
        // Fills the dialog and clicks confirm instead of showing it. The spec's trailing space is
        // dropped from the stored row, and the returned result tells ask whether the dialog was
        // accepted.
        context.runModal = [this](QDialog& window) {
            auto& dialog = static_cast<cl::Tfrm_externalgoodsedit&>(window);
            const QList<std::pair<QString, QString>> typed{
                {u"edt_goodsname"_s, u"雨刮片"_s}, {u"edt_spec"_s, u"24寸 "_s}, {u"edt_code"_s, u"W-24"_s},
                {u"edt_price"_s, u"40"_s},         {u"edt_number"_s, u"2"_s},   {u"edt_cost"_s, u"25"_s}};
            for (const auto& [name, text] : typed)
                dialog.field(name)->setText(text);
            dialog.typeBox()->setCode(u"T1_2"_s);
            dialog.confirmButton()->click();
            return dialog.result();
        };
    }
    std::optional<cl::ExternalGoodsLine> ask()
    {
        // Discount 0.9 with the typed price 40 and quantity 2 gives a charged price of 36.00 and
        // an amount of 72.00.
        return cl::askExternalGoodsLine(context, u"p_sale_edit"_s, money("0.9"), nullptr);
    }
};

TEST_P(ExternalGoodsTest, NewArticleGetsAFullCatalogueRowAndIsReusedAfterwards)
{
    const auto first = ask();
    ASSERT_TRUE(first);
    EXPECT_EQ(messages, QStringList{u"您所添加的外部货品在货品资料中没有,程序已自动添加,请稍后完善资料!"_s});
    EXPECT_EQ(first->goods.spec, u"24寸"_s);
    EXPECT_EQ(first->goods.chargedPrice.toString(2), u"36.00"_s);
    EXPECT_EQ(first->goods.amount.toString(2), u"72.00"_s);
    EXPECT_EQ(notices, QStringList{u"Report:changegoods"_s});
    // The new row holds the typed fields, the mnemonic code YGP, the cost as referencecost and an
    // empty void mark.
    EXPECT_EQ(
        count(
            u"SELECT COUNT(*) FROM goods WHERE goodsid = ? AND goodstypeid = 'T1_2' AND goodsname = '雨刮片' "
            u"AND spec = '24寸' AND code = 'W-24' AND mnemocode = 'YGP' AND referencecost = 25 "
            u"AND defeasance = ''"_s,
            {first->goodsId}),
        1);

    // The same article again, even once voided, reuses its row.
    db().execute(u"UPDATE goods SET defeasance = '√'"_s);
    messages.clear();
    // The second call reuses the first id, adds no row and shows no message.
    const auto second = ask();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->goodsId, first->goodsId);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods"_s), 1);
}

TEST_P(ExternalGoodsTest, RefusedWhenNotAllowedAndAFailedInsertAddsNoLine)
{
    db().execute(u"UPDATE defaultvalue SET externalgoodsflag = 0"_s);
    EXPECT_FALSE(ask());
    EXPECT_EQ(messages, QStringList{u"对不起,不允许添加外部货品"_s});

    db().execute(u"UPDATE defaultvalue SET externalgoodsflag = 1"_s);
    // With inserts refused, the flow shows one error message, returns nullopt and leaves goods
    // empty.
    refuseInserts(u"goods"_s);
    messages.clear();
    EXPECT_FALSE(ask());
    EXPECT_EQ(messages, QStringList{u"您所添加的外部货品出错!数据录入失败!"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods"_s), 0);
}

TEST_P(ExternalGoodsTest, DialogRequiresNameCostPriceAndQuantity)
{
    cl::Tfrm_externalgoodsedit dialog(context, money("1.2"));
    EXPECT_EQ(dialog.field(u"edt_discount"_s)->text(), u"1.00"_s); // never above 1
    dialog.field(u"edt_goodsname"_s)->setText(u"雨刮片"_s);
    dialog.field(u"edt_price"_s)->setText(u"40"_s);
    dialog.field(u"edt_number"_s)->setText(u"2"_s);
    // The amount field follows price times number as they are typed: 40 × 2 = 80.00.
    EXPECT_EQ(dialog.field(u"edt_amount"_s)->text(), u"80.00"_s);
    // Without a cost, confirm fails with the required-field message. A cost that does not parse,
    // such as 2x, fails too.
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(messages, QStringList{u"红色项目为必填"_s});
    dialog.field(u"edt_cost"_s)->setText(u"2x"_s);
    EXPECT_FALSE(dialog.confirm());
    dialog.field(u"edt_cost"_s)->setText(u"25"_s);
    EXPECT_TRUE(dialog.confirm());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

class LotGoodsTest : public cl::test::GoodsTest {
protected:
    // ticked fills chk, the tick; used fills chk_y, which the tests count as library rows already
    // turned into goods.
    void addLibraryRow(const QString& id, const QString& name, const QString& code, int ticked, int used = 0)
    {
        db().execute(
            u"INSERT INTO goods_py (goodsid, code, goodsname, spec, unit, brand, producingarea, mnemocode, "
            u"chk, chk_y) VALUES (?, ?, ?, '10W', '个', '博世', '德国', 'X', ?, ?)"_s,
            {id, code, name, ticked, used});
    }
    // Catalogue rows equal to library rows B (voided) and C (live), then A to D in the library.
    // ">>" and its outcome, which comes from a worker.
    static void addTicked(cl::Tfrm_lotgoodsedit& window)
    {
        // The spy is attached before the click so that a quick finish is not missed. The wait
        // allows the worker 30 seconds.
        QSignalSpy finished(&window, &cl::Tfrm_lotgoodsedit::addFinished);
        window.button(u"btn_add"_s)->click();
        ASSERT_TRUE(finished.wait(30000));
    }
    void fill()
    {
        // G-B is voided and G-C is live. They match library rows HP2 and HP3 in name, code and the
        // other fields.
        for (const QString& code : {u"B"_s, u"C"_s}) {
            db().execute(
                u"INSERT INTO goods (goodsid, goodsname, code, spec, unit, brand, producingarea, defeasance) "
                u"VALUES (?, '滤芯', ?, '10W', '个', '博世', '德国', ?)"_s,
                {u"G-"_s + code, code, code == u"B"_s ? u"√"_s : u""_s});
        }
        addLibraryRow(u"HP1"_s, u"滤芯"_s, u"A"_s, 1);
        addLibraryRow(u"HP2"_s, u"滤芯"_s, u"B"_s, 1);
        addLibraryRow(u"HP3"_s, u"滤芯"_s, u"C"_s, 1);
        // HP4 is not ticked and takes no part in a run.
        addLibraryRow(u"HP4"_s, u"滤芯"_s, u"D"_s, 0);
    }
};

TEST_P(LotGoodsTest, TickedRowsBecomeGoodsEqualOnesAreSkippedAndVoidedOnesRestored)
{
    fill();
    cl::LotGoodsService service(db(), *catalog);
    cl::LotGoodsResult result;
    // Empty defaults carry no type and are refused.
    EXPECT_EQ(cl::test::refusalOf([&] { result = service.createGoods({}); }), u"请选择货品类型"_s);
    // Type T1, stock lower 3, profit margin 25 and digit 1, as the count query below checks.
    cl::LotGoodsDefaults defaults{u"T1"_s, money("3"), money("25"), 1};
    ASSERT_EQ(cl::test::refusalOf([&] { result = service.createGoods(defaults); }), QString());
    // Of the three ticked rows only HP1 is new. HP2 and HP3 are skipped, and G-B, which matches
    // HP2, is restored. The result is three live goods and three used library rows.
    EXPECT_EQ(result.createdIds, QStringList{u"HP1"_s});
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(result.messages.first(), u"滤芯已存在！,系统自动跳过!\r如该记录已作废,系统自动还原该记录!"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE goodsid = 'HP1' AND goodstypeid = 'T1' AND code = 'A' "
                    u"AND producingarea = '德国' AND stocklower = 3 AND profitmargin = 25 AND digit = 1 "
                    u"AND operater = '管理员' AND defeasance = ''"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE defeasance = ''"_s), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py WHERE chk_y = 1"_s), 3);

    // Nothing ticked any more after "清空"; a used row cannot be ticked again.
    service.clearTicks();
    // After clearTicks nothing is ticked, so a new run has nothing to add, and a used row refuses
    // a tick.
    EXPECT_EQ(cl::test::refusalOf([&] { result = service.createGoods(defaults); }), u"请选择记录后再添加!"_s);
    EXPECT_EQ(cl::test::refusalOf([&] { service.setTicked(u"HP1"_s, true); }),
              u"此货品已在使用中,不能再添加!"_s);
    // "<<" deletes the new row and frees its library row.
    EXPECT_EQ(cl::test::refusalOf([&] { service.removeGoods(u"HP1"_s); }), QString());
    // removeGoods deletes HP1 and resets its chk_y, after which HP1 can be ticked again.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE goodsid = 'HP1'"_s), 0);
    EXPECT_EQ(count(u"SELECT chk_y FROM goods_py WHERE goodsid = 'HP1'"_s), 0);
    EXPECT_EQ(cl::test::refusalOf([&] { service.setTicked(u"HP1"_s, true); }), QString());
}

TEST_P(LotGoodsTest, AFailedRunChangesNothingAndSaysSo)
{
    fill();
    refuseInserts(u"goods"_s);
    // Every question is answered yes, so no confirmation stops the run.
    context.ask = [](const QString&, QWidget*) { return true; };
    cl::Tfrm_lotgoodsedit window(context);
    window.show();
    // Opening the window unticks the library: tick A to C again.
    for (const QString& id : {u"HP1"_s, u"HP2"_s, u"HP3"_s})
        ASSERT_EQ(cl::test::refusalOf([&] { cl::LotGoodsService(db(), *catalog).setTicked(id, true); }),
                  QString());
    window.typeBox()->setCode(u"T1"_s);
    // The insert fails and nothing is kept: G-B stays voided, no library row is marked used, and
    // the created list is empty.
    addTicked(window);
    EXPECT_EQ(messages, QStringList{u"批量录入失败，没有添加任何货品"_s});
    EXPECT_EQ(window.created()->rowCount(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE defeasance = ''"_s), 1); // B stays voided
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py WHERE chk_y = 1"_s), 0);
}

TEST_P(LotGoodsTest, WindowAddsTheTickedRowsAndListsThem)
{
    addLibraryRow(u"HP1"_s, u"刹车片"_s, u"A"_s, 0);
    addLibraryRow(u"HP2"_s, u"火花塞"_s, u"B"_s, 0);
    cl::Tfrm_lotgoodsedit window(context);
    window.show();
    EXPECT_EQ(window.library()->model()->rowCount(), 2);
    // The test does not fix the library list order, so the row holding HP1 is looked up.
    const int row = window.library()->model()->row(0).text(u"goodsid"_s) == u"HP1"_s ? 0 : 1;
    window.toggleTick(row);
    addTicked(window);
    // Without a type the add is refused with a message. Choosing T1_2 then adds the one ticked
    // row.
    EXPECT_EQ(messages, QStringList{u"请选择货品类型"_s});
    messages.clear();
    window.typeBox()->setCode(u"T1_2"_s);
    addTicked(window);
    EXPECT_EQ(messages, QStringList{u"已添加1条货品"_s});
    ASSERT_EQ(window.created()->rowCount(), 1);
    // Column 1 of the created table shows the goods name, and column 6 shows the name of type
    // T1_2.
    EXPECT_EQ(window.created()->item(0, 1)->text(), u"刹车片"_s);
    EXPECT_EQ(window.created()->item(0, 6)->text(), u"机油滤清器"_s);
    // Used rows leave the library list.
    EXPECT_EQ(window.library()->model()->rowCount(), 1);
}

// Instantiates both goods fixtures for the backends so their TEST_P cases run.
CL_INSTANTIATE_FOR_BACKENDS(ExternalGoodsTest);
CL_INSTANTIATE_FOR_BACKENDS(LotGoodsTest);

} // namespace
