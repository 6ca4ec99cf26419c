/*
 * Checks the edit window base through a subclass with two line edits whose save override only
 * counts its calls. One test walks Return through the fields to the save and close buttons and
 * expects no save. The other sets each of the three modes and clicks save, expecting it to run in
 * Add and Change only.
 */
#include "main/core/framework/edit_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SampleEdit : public cl::EditWindow {
public:
    SampleEdit()
        : EditWindow(cl::FormContext{})
    {
        // The fields are built on fieldPanel() in this order, so Return moves from code to name.
        auto* fields = new QVBoxLayout(fieldPanel());
        fields->addWidget(code);
        fields->addWidget(name);
    }
    QLineEdit* code = new QLineEdit;
    QLineEdit* name = new QLineEdit;
    int saves = 0;

protected:
    bool save() override
    {
        ++saves;
        return true;
    }
};

TEST(EditWindowBase, EnterInTheLastFieldReachesSaveWithoutSaving)
{
    SampleEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    EXPECT_EQ(edit.saveButton()->text(), u"保存"_s);
    EXPECT_EQ(edit.closeButton()->text(), u"关闭"_s);
    edit.code->setFocus();
    QTest::keyClick(edit.code, Qt::Key_Return);
    EXPECT_TRUE(edit.name->hasFocus());
    QTest::keyClick(edit.name, Qt::Key_Return);
    EXPECT_TRUE(edit.saveButton()->hasFocus());
    // Return on the save button moves focus on to close, so saves stays 0.
    QTest::keyClick(edit.saveButton(), Qt::Key_Return);
    EXPECT_TRUE(edit.closeButton()->hasFocus());
    EXPECT_EQ(edit.saves, 0);
}

TEST(EditWindowBase, ViewingOnlyCannotSave)
{
    SampleEdit edit;
    edit.show();
    const struct {
        cl::EditWindow::Mode mode;
        bool saves;
    } cases[] = {{cl::EditWindow::Mode::Add, true},
                 {cl::EditWindow::Mode::Change, true},
                 {cl::EditWindow::Mode::View, false}};
    for (const auto& c : cases) {
        // Reset for each case so each click is counted on its own.
        edit.saves = 0;
        edit.setMode(c.mode);
        EXPECT_EQ(edit.saveButton()->isEnabled(), c.saves);
        QTest::mouseClick(edit.saveButton(), Qt::LeftButton);
        EXPECT_EQ(edit.saves, c.saves ? 1 : 0) << int(c.mode);
    }
}

} // namespace
