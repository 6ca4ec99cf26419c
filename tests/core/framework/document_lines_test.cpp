/*
 * Tests DocumentLinesModel built from the sample document's columns: the amount is quantity times
 * price, each rounded to its column's decimals and the product rounded once, half to even; number
 * cells take only plain numbers; a read-only model refuses every edit; totals and the linesEdited
 * signal follow added and removed lines. The last test checks that NumberDelegate's line-edit
 * editor validates typed numbers against the column's decimals and writes only complete ones to
 * the model. QAbstractItemModelTester watches the fixture's model throughout.
 */
#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/number_delegate.h"
#include "tests/core/framework/sample_document.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QValidator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace cl::test; // the sample document and its columns

class LinesModelTest : public ::testing::Test {
protected:
    cl::DocumentLinesModel model{cl::test::SampleService::columns()};
    // Fatal mode stops the test as soon as the model breaks a rule of QAbstractItemModel.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    QString cell(int row, SampleColumn column) const { return model.index(row, column).data().toString(); }
    // Returns what setData returns, so a refused edit shows up as false.
    bool edit(int row, SampleColumn column, const QString& text)
    {
        return model.setData(model.index(row, column), text);
    }
};

TEST_F(LinesModelTest, AmountIsQuantityTimesPriceRoundedOnceHalfToEven)
{
    // Each case gives the typed quantity and price, how the model then shows them with three and
    // two decimals, and the amount.
    const struct {
        const char16_t* quantity;
        const char16_t* price;
        const char16_t* shownQuantity;
        const char16_t* shownPrice;
        const char16_t* amount;
    } cases[] = {
        {u"1.015", u"1", u"1.015", u"1.00", u"1.02"},       // a double would give 1.01
        {u"0.5", u"2.25", u"0.500", u"2.25", u"1.12"},      // half to even, not up
        {u"0.5", u"2.35", u"0.500", u"2.35", u"1.18"},      // 1.175: half to the even 8
        {u"-2", u"12.345", u"-2.000", u"12.34", u"-24.68"}, // the price is rounded first
        {u"1.0005", u"10", u"1.000", u"10.00", u"10.00"},
        {u"1,000", u"0.01", u"1000.000", u"0.01", u"10.00"},
    };
    // One line is added once; every case edits that same row in place, and the amount is
    // recalculated from both edited cells.
    model.addLine(sampleLine(u"机油"_s, u"1"_s, u"1"_s));
    for (const auto& c : cases) {
        const QString label = QString::fromUtf16(c.quantity) + u" x "_s + QString::fromUtf16(c.price);
        ASSERT_TRUE(edit(0, Quantity, QString::fromUtf16(c.quantity))) << label.toStdString();
        ASSERT_TRUE(edit(0, Price, QString::fromUtf16(c.price))) << label.toStdString();
        EXPECT_EQ(cell(0, Quantity), QString::fromUtf16(c.shownQuantity)) << label.toStdString();
        EXPECT_EQ(cell(0, Price), QString::fromUtf16(c.shownPrice)) << label.toStdString();
        EXPECT_EQ(cell(0, Amount), QString::fromUtf16(c.amount)) << label.toStdString();
    }
}

TEST_F(LinesModelTest, NumberCellsTakeOnlyNumbersAndTheAmountIsNotTyped)
{
    model.addLine(sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
    // Empty text, letters, two points, an exponent, full-width digits and 12,34 are all refused,
    // while 1,000 in the previous test is taken as a thousand.
    for (const QString& text : {u""_s, u"abc"_s, u"1.2.3"_s, u"1e3"_s, u"１２"_s, u"12,34"_s})
        EXPECT_FALSE(edit(0, Quantity, text)) << text.toStdString();
    EXPECT_FALSE(edit(0, Amount, u"1.00"_s));
    EXPECT_FALSE(model.flags(model.index(0, Amount)) & Qt::ItemIsEditable);
    EXPECT_EQ(cell(0, Quantity), u"2.000"_s);
    // Still 2 × 35.50: the refused edits changed nothing.
    EXPECT_EQ(cell(0, Amount), u"71.00"_s);
    // Far beyond any real amount: refused instead of wrapping round.
    EXPECT_FALSE(edit(0, Price, u"900000000000000"_s));
    EXPECT_EQ(cell(0, Price), u"35.50"_s);
    EXPECT_TRUE(edit(0, Goods, u"机油 5W-30"_s));
    EXPECT_EQ(cell(0, Goods), u"机油 5W-30"_s);
}

TEST_F(LinesModelTest, ReadOnlyLinesRefuseEveryEdit)
{
    model.addLine(sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
    model.setReadOnly(true);
    // Every column, the computed amount included, must be neither flagged editable nor accept
    // setData.
    for (SampleColumn column : {Goods, Quantity, Price, Amount}) {
        EXPECT_FALSE(model.flags(model.index(0, column)) & Qt::ItemIsEditable) << column;
        EXPECT_FALSE(edit(0, column, u"3"_s)) << column;
    }
    EXPECT_EQ(cell(0, Goods), u"机油"_s);
    EXPECT_EQ(cell(0, Quantity), u"2.000"_s);
}

TEST_F(LinesModelTest, TotalsFollowAddedAndRemovedLines)
{
    int edits = 0;
    // Each addLine and removeLine below emits linesEdited once, giving three.
    QObject::connect(&model, &cl::DocumentLinesModel::linesEdited, [&edits] { ++edits; });
    model.addLine(sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
    model.addLine(sampleLine(u"滤芯"_s, u"1.5"_s, u"12.35"_s)); // 18.525 -> 18.52
    // 71.00 + 18.52; totals are looked up by field name, not by column number.
    EXPECT_EQ(model.total(u"amount"_s), *cl::Money::parse(u"89.52"));
    EXPECT_EQ(model.total(u"quantity"_s), *cl::Money::parse(u"3.5"));
    // Removing the 71.00 line leaves only the 18.52 one.
    model.removeLine(0);
    EXPECT_EQ(model.total(u"amount"_s), *cl::Money::parse(u"18.52"));
    EXPECT_EQ(edits, 3);
    model.setLines({}); // a document read from the database is no edit
    EXPECT_EQ(edits, 3);
}

TEST(NumberDelegate, EditorAcceptsOnlyNumbersWithTheColumnsDecimals)
{
    cl::DocumentLinesModel model{cl::test::SampleService::columns()};
    model.addLine(sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
    QWidget parent;
    // The delegate is given two decimals, as the price column shows.
    cl::NumberDelegate delegate(2);
    std::unique_ptr<QWidget> widget(delegate.createEditor(&parent, {}, model.index(0, Price)));
    auto* editor = qobject_cast<QLineEdit*>(widget.get());
    ASSERT_NE(editor, nullptr);
    // The editor carries the column's name as its accessible name.
    EXPECT_EQ(editor->accessibleName(), u"价格"_s);
    const struct {
        const char16_t* text;
        QValidator::State state;
    } cases[] = {{u"12.35", QValidator::Acceptable}, {u"-3", QValidator::Acceptable},
                 {u"12.", QValidator::Acceptable},   {u"-", QValidator::Intermediate},
                 {u"12.345", QValidator::Invalid},   {u"abc", QValidator::Invalid},
                 {u"1e3", QValidator::Invalid},      {u"1,000", QValidator::Invalid}};
    for (const auto& c : cases) {
        QString text = QString::fromUtf16(c.text);
        // The cursor sits at the end, as after typing.
        int position = int(text.size());
        EXPECT_EQ(editor->validator()->validate(text, position), c.state) << text.toStdString();
    }
    editor->setText(u"-"_s); // an unfinished number never reaches the model
    delegate.setModelData(editor, &model, model.index(0, Price));
    EXPECT_EQ(model.index(0, Price).data().toString(), u"35.50"_s);
    editor->setText(u"12.3"_s);
    // A complete number is written through setData and the amount follows: 2 × 12.30 = 24.60.
    delegate.setModelData(editor, &model, model.index(0, Price));
    EXPECT_EQ(model.index(0, Price).data().toString(), u"12.30"_s);
    EXPECT_EQ(model.index(0, Amount).data().toString(), u"24.60"_s);
}

} // namespace
