/*
 * Drives the template designer dialog on a temporary copy of sale.frf, previewed with sale data.
 * The fixture copies the file, makes it owner read/write and keeps the original text. It also
 * wires the FormContext callbacks so that messages land in told and yes/no/cancel questions land
 * in asked, answered with whatever reply currently holds. Tests edit through type and then check
 * the status text, the preview, the modified flag and the file on disk. A last test checks that a
 * 1000-row preview stops at the hundredth row.
 */
#include "main/core/windows/preview/report_page_view.h"
#include "main/core/windows/preview/tfrm_design.h"
#include "tests/core/printing/report_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString fileText(const QString& path)
{
    // An empty string comes back when the path cannot be opened, for instance when it is a
    // directory.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The designer on a copy of the sale form, previewed with a three-line sale; its questions and
// messages answered and recorded by the test.
class TemplateDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(u"sale.frf"_s);
        ASSERT_TRUE(QFile::copy(QStringLiteral(CL_REPORT_TEMPLATES_DIR) + u"/sale.frf"_s, path));
        // QFile::copy carries over the source file's permissions, so owner read/write is set
        // explicitly to keep the copy writable by the designer.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        original = fileText(path);
        // Headline and detail are joined with one space, which is why the expected messages below
        // read headline, space, detail.
        context.tell = [this](const QString& headline, const QString& detail, QWidget*) {
            told << headline + u' ' + detail;
        };
        // The reply is read at call time, so a test can change it between two closing attempts.
        context.askYesNoCancel = [this](const QString& question, QWidget*) {
            asked << question;
            return reply;
        };
        designer = std::make_unique<cl::Tfrm_design>(context, path, cl::test::saleData(3));
        designer->show();
    }
    // The whole editor text is replaced, and the preview is then refreshed explicitly before the
    // test reads the status.
    void type(const QString& text)
    {
        designer->editor()->setPlainText(text);
        designer->refreshPreview();
    }
    QString status() const { return designer->status()->text(); }

    QTemporaryDir folder;
    QString path, original;
    cl::FormContext context;
    cl::FormContext::Reply reply = cl::FormContext::Reply::Cancel;
    std::unique_ptr<cl::Tfrm_design> designer;
    QStringList told, asked;
};

TEST_F(TemplateDesignerTest, OpensTheTemplateWithItsPreview)
{
    // The shown dialog is rendered to an image in /tmp, and no assertion reads that image.
    designer->grab().save(u"/tmp/designer.png"_s);
    EXPECT_EQ(designer->windowTitle(), u"设计样式 - sale.frf"_s);
    EXPECT_EQ(designer->editor()->toPlainText(), original);
    EXPECT_EQ(designer->preview()->pageCount(), 1);
    EXPECT_EQ(status(), u"共 1 页"_s);
    EXPECT_FALSE(designer->isModified());
    EXPECT_TRUE(cl::test::unnamedControls(*designer).isEmpty())
        << cl::test::unnamedControls(*designer).join(u", "_s).toStdString();
}

TEST_F(TemplateDesignerTest, ABrokenTextShowsWhereKeepsThePreviewAndIsNotSaved)
{
    QString broken = original;
    // Removing the closing tag of the qry_frp1 section leaves the template unparsable.
    broken.replace(u"{{/qry_frp1}}"_s, QString());
    type(broken);
    EXPECT_TRUE(status().startsWith(u"模板第 "_s)) << status().toStdString();
    EXPECT_TRUE(status().contains(u"qry_frp1"_s)) << status().toStdString();
    EXPECT_EQ(designer->editor()->extraSelections().size(), 1); // the faulty line is marked
    EXPECT_EQ(designer->preview()->pageCount(), 1);             // the last good preview stays

    EXPECT_FALSE(designer->saveTemplate());
    ASSERT_EQ(told.size(), 1);
    // The told message is the save-failure headline followed by the same location text the status
    // showed.
    EXPECT_TRUE(told[0].startsWith(u"模板有错误，没有保存，原模板不变 模板第 "_s)) << told[0].toStdString();
    EXPECT_EQ(fileText(path), original);
}

TEST_F(TemplateDesignerTest, AGoodEditPreviewsMissingNamesAndSaves)
{
    QString edited = original;
    // cashier is absent from the sale data. The preview still renders, the status names it as
    // missing, and saving is still allowed.
    edited.replace(u"销 售 单"_s, u"销售出库单 {{cashier}}"_s);
    type(edited);
    EXPECT_EQ(status(), u"共 1 页；模板用到而未提供的数据：cashier"_s);
    EXPECT_TRUE(designer->isModified());

    ASSERT_TRUE(designer->saveTemplate());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(fileText(path), edited);
    EXPECT_FALSE(designer->isModified());
    EXPECT_TRUE(status().startsWith(u"已保存 "_s));
}

TEST_F(TemplateDesignerTest, ClosingWithChangesAsksFirst)
{
    // Appending a paragraph is enough to make the designer count as modified.
    type(original + u"<p>附注</p>"_s);
    reply = cl::FormContext::Reply::Cancel;
    designer->reject();
    EXPECT_TRUE(designer->isVisible()); // 取消 stays
    reply = cl::FormContext::Reply::No;
    designer->reject();
    EXPECT_FALSE(designer->isVisible()); // 否 closes and keeps the file as it was
    EXPECT_EQ(asked, QStringList(2, u"模板已修改，是否保存？"_s));
    EXPECT_EQ(fileText(path), original);
}

TEST_F(TemplateDesignerTest, AFileThatCannotBeWrittenIsToldAndTheEditKept)
{
    // Something that is not a file now stands where the template was (fails even for root).
    ASSERT_TRUE(QFile::remove(path));
    // A directory at the template's path makes the write fail regardless of permissions, while the
    // edit stays unsaved.
    ASSERT_TRUE(QDir().mkdir(path));
    type(original + u"<p>附注</p>"_s);
    EXPECT_FALSE(designer->saveTemplate());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(u"模板没有保存 报表模板 "_s)) << told[0].toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(designer->isModified());
}

TEST(TemplateDesigner, PreviewsAtMostTheFirstHundredRows)
{
    cl::FormContext context;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"sale.frf"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CL_REPORT_TEMPLATES_DIR) + u"/sale.frf"_s, path));
    // With 1000 rows, the preview must include the hundredth item and leave out the
    // hundred-and-first.
    cl::Tfrm_design designer(context, path, cl::test::saleData(1000));
    const QStringList pages = cl::test::pdfPages(*designer.preview()->report(), u"designer_preview.pdf"_s);
    const QString all = cl::test::squeezed(pages.join(QString()));
    EXPECT_TRUE(all.contains(u"货品0100"_s));
    EXPECT_FALSE(all.contains(u"货品0101"_s));
}

} // namespace
