#include "main/core/printing/report_renderer.h"
#include "main/core/windows/preview/report_page_view.h"
#include "main/core/windows/preview/tfrm_print.h"
#include "main/core/windows/preview/zoom_text.h"
#include "tests/core/printing/report_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ZoomBox, TakesWholePercentsWithOrWithoutTheSign)
{
    const struct {
        QString typed;
        std::optional<int> percent;
    } cases[] = {
        {u"150"_s, 150}, {u"150%"_s, 150}, {u" 75 % "_s, 75}, {u"1000"_s, 1000},
        {u"1.5"_s, {}},  {u"abc"_s, {}},   {u""_s, {}},       {u"0"_s, {}},
        {u"-20"_s, {}},  {u"150%%"_s, {}}, {u"1001"_s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl::zoomPercentOf(c.typed), c.percent) << c.typed.toStdString();
    EXPECT_EQ(cl::zoomText(150), u"150%"_s);
}

// The preview over a 60-line sale form (several A5 pages), its dialogs answered by the test.
class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.tell = [this](const QString& headline, const QString& detail, QWidget*) {
            told << headline + u' ' + detail;
        };
        hooks.askSavePath = [this](QWidget*) { return savePath; };
        hooks.askOpenPath = [this](QWidget*) { return openPath; };
        hooks.showError = [this](const QString& title, const QString& text, QWidget*) {
            errors << title + u':' + text;
        };
        preview = std::make_unique<cl::Tfrm_print>(context, hooks);
        preview->showReport(
            cl::prepareReport(cl::test::sampleTemplate(u"sale.frf"_s), cl::test::saleData(60)));
        preview->show();
    }
    QString position() const { return preview->findChild<QLabel*>(u"pagePosition"_s)->text(); }
    QToolButton* button(const QString& name) const { return preview->findChild<QToolButton*>(name); }

    cl::FormContext context;
    cl::PreviewHooks hooks;
    std::unique_ptr<cl::Tfrm_print> preview;
    QStringList told, errors;
    QString savePath, openPath;
    QTemporaryDir dir;
};

TEST_F(PrintPreviewTest, OpensFittedToTheWidthAndPagesWithButtonsAndKeys)
{
    const int pages = preview->pages()->pageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(preview->windowTitle(), u"打印预览"_s);
    EXPECT_TRUE(button(u"fitWidthButton"_s)->isChecked());
    EXPECT_TRUE(preview->pages()->fitsWidth());
    EXPECT_EQ(position(), u"第 1 页 / 共 %1 页"_s.arg(pages));
    const QStringList unnamed = cl::test::unnamedControls(*preview);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();

    QTest::mouseClick(button(u"nextPageButton"_s), Qt::LeftButton);
    EXPECT_EQ(position(), u"第 2 页 / 共 %1 页"_s.arg(pages));
    QTest::mouseClick(button(u"lastPageButton"_s), Qt::LeftButton);
    EXPECT_EQ(preview->pages()->currentPage(), pages - 1);
    QTest::mouseClick(button(u"nextPageButton"_s), Qt::LeftButton); // stays on the last page
    EXPECT_EQ(preview->pages()->currentPage(), pages - 1);
    preview->activateWindow(); // keys reach the buttons' shortcuts in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    QTest::keyClick(preview->focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(preview->pages()->currentPage(), pages - 2);
    QTest::mouseClick(button(u"firstPageButton"_s), Qt::LeftButton);
    EXPECT_EQ(position(), u"第 1 页 / 共 %1 页"_s.arg(pages));

    // Two pages side by side move two at a time.
    QTest::mouseClick(button(u"twoPagesButton"_s), Qt::LeftButton);
    QTest::mouseClick(button(u"nextPageButton"_s), Qt::LeftButton);
    EXPECT_EQ(preview->pages()->currentPage(), 2);
    QTest::mouseClick(button(u"onePageButton"_s), Qt::LeftButton);
    EXPECT_FALSE(preview->pages()->twoPages());
}

TEST_F(PrintPreviewTest, ZoomBoxAppliesWholePercentsAndRefusesTheRest)
{
    QLineEdit* typed = preview->zoomBox()->lineEdit();
    typed->selectAll();
    QTest::keyClicks(typed, u"150"_s);
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(preview->zoomBox()->currentText(), u"150%"_s);
    EXPECT_EQ(preview->pages()->zoomPercent(), 150);
    EXPECT_FALSE(button(u"fitWidthButton"_s)->isChecked());
    EXPECT_TRUE(errors.isEmpty());

    typed->selectAll();
    QTest::keyClicks(typed, u"1.5"_s);
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(errors, QStringList{u"错误:缩放比例非法！"_s});
    EXPECT_EQ(preview->pages()->zoomPercent(), 150); // the old zoom stays
    EXPECT_EQ(preview->zoomBox()->currentText(), u"150%"_s);

    preview->zoomBox()->setCurrentIndex(preview->zoomBox()->findText(u"50%"_s));
    emit preview->zoomBox()->activated(preview->zoomBox()->currentIndex());
    EXPECT_EQ(preview->pages()->zoomPercent(), 50);
}

TEST_F(PrintPreviewTest, SavesAsPdfOrAsAPreparedReportThatLoadsBack)
{
    const int pages = preview->pages()->pageCount();
    savePath = dir.filePath(u"sale.pdf"_s);
    QTest::mouseClick(button(u"saveButton"_s), Qt::LeftButton);
    QFile pdf(savePath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));

    savePath = dir.filePath(u"sale.clr"_s);
    QTest::mouseClick(button(u"saveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(savePath));
    preview->showReport(
        cl::prepareReport(cl::test::sampleTemplate(u"pos_sale.frf"_s), cl::test::saleData(3)));
    ASSERT_EQ(preview->pages()->pageCount(), 1);
    openPath = savePath;
    QTest::mouseClick(button(u"loadButton"_s), Qt::LeftButton);
    EXPECT_EQ(preview->pages()->pageCount(), pages);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();

    // A file that is not a prepared report is told, and the report on show stays.
    QFile junk(dir.filePath(u"junk.clr"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a report");
    junk.close();
    openPath = junk.fileName();
    QTest::mouseClick(button(u"loadButton"_s), Qt::LeftButton);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(u"载入报表失败"_s));
    EXPECT_EQ(preview->pages()->pageCount(), pages);
}

TEST_F(PrintPreviewTest, BrokenTemplateIsToldWithItsLine)
{
    QFile broken(dir.filePath(u"broken.frf"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<html>\n<body>\n{{#qry_frp1}}\n</body></html>\n");
    broken.close();
    EXPECT_FALSE(preview->showTemplate(broken.fileName(), cl::test::saleData(1)));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(u"报表模板无法使用"_s));
    EXPECT_TRUE(told.first().contains(u"第 3 行"_s)) << told.first().toStdString();
    EXPECT_GT(preview->pages()->pageCount(), 0); // the report on show stays
}

} // namespace
