#include "main/core/framework/base_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two fields, a multi-line remark, a date, a shown-only amount and two buttons, in that tab order.
class SampleDialog : public cl::BaseDialog {
public:
    SampleDialog()
    {
        auto* page = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, remark, date, last, amount, save, close})
            page->addWidget(w);
        connect(save, &QPushButton::clicked, this, [this] { ++saves; });
        amount->setReadOnly(true);
        resize(300, 320);
    }
    QLineEdit* first = new QLineEdit;
    QPlainTextEdit* remark = new QPlainTextEdit;
    QDateEdit* date = new QDateEdit(QDate(2026, 3, 9));
    QLineEdit* last = new QLineEdit;
    QLineEdit* amount = new QLineEdit(u"300.00"_s);
    QPushButton* save = new QPushButton(u"保存"_s);
    QPushButton* close = new QPushButton(u"关闭"_s);
    int saves = 0;
};

class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    SampleDialog dialog;
};

TEST_F(DialogBaseTest, EnterMovesOnLikeTabButBreaksLinesInMultiLineText)
{
    dialog.first->setFocus();
    QTest::keyClick(dialog.first, Qt::Key_Return);
    EXPECT_TRUE(dialog.remark->hasFocus());

    QTest::keyClicks(dialog.remark->viewport(), u"a"_s);
    QTest::keyClick(dialog.remark, Qt::Key_Return);
    QTest::keyClicks(dialog.remark, u"b"_s);
    EXPECT_EQ(dialog.remark->toPlainText(), u"a\nb"_s);
    EXPECT_TRUE(dialog.remark->hasFocus());

    dialog.date->setFocus();
    QTest::keyClick(dialog.date, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog.last->hasFocus());
    // Enter in the last field passes the shown-only amount, goes on to the first button and
    // never presses it.
    QTest::keyClick(dialog.last, Qt::Key_Return);
    EXPECT_TRUE(dialog.save->hasFocus());
    EXPECT_EQ(dialog.saves, 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DialogBaseTest, FixedFrameDataEntryLookAndIsoDates)
{
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(dialog.date->displayFormat(), u"yyyy-MM-dd"_s);
    EXPECT_EQ(dialog.date->text(), u"2026-03-09"_s);

    // The focused field is yellow, the others show the button face inside the dark red frame.
    dialog.first->setFocus();
    QApplication::processEvents();
    const QImage focused = dialog.first->grab().toImage();
    const QImage idle = dialog.last->grab().toImage();
    EXPECT_EQ(focused.pixelColor(focused.width() / 2, focused.height() / 2), QColor(Qt::yellow));
    EXPECT_EQ(idle.pixelColor(idle.width() / 2, idle.height() / 2), dialog.palette().color(QPalette::Button));
    EXPECT_EQ(idle.pixelColor(0, idle.height() / 2), QColor(128, 64, 64));
}

// A form whose controls were made in another order than they stand: the button first, the
// second row before the first, the right column before the left.
class ScrambledForm : public cl::BaseDialog {
public:
    ScrambledForm()
    {
        auto* grid = new QGridLayout(this);
        grid->addWidget(save, 2, 1);
        grid->addWidget(phone, 1, 1);
        grid->addWidget(address, 1, 0);
        grid->addWidget(number, 0, 0);
        grid->addWidget(name, 0, 1);
        number->setReadOnly(true);
    }
    QPushButton* save = new QPushButton(u"保存"_s);
    QLineEdit* phone = new QLineEdit;
    QLineEdit* address = new QLineEdit;
    QLineEdit* number = new QLineEdit(u"单号自动生成"_s);
    QLineEdit* name = new QLineEdit;
};

TEST(DialogFocusOrder, TabGoesRowByRowAsTheFormReadsAndTheFormOpensOnItsFirstTypedField)
{
    ScrambledForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.name->hasFocus()); // not the button made first, nor the shown-only number
    QTest::keyClick(form.name, Qt::Key_Tab);
    EXPECT_TRUE(form.address->hasFocus());
    QTest::keyClick(form.address, Qt::Key_Tab);
    EXPECT_TRUE(form.phone->hasFocus());
    QTest::keyClick(form.phone, Qt::Key_Return);
    EXPECT_TRUE(form.save->hasFocus());
}

} // namespace
