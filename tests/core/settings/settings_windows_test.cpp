/*
 * Exercises the defaults window (Tfrm_default), the company details window, the local information
 * window and the registration of settings commands. The defaults window keeps part of its state in
 * row 1 of defaultvalue and part in a per-workstation ini file inside the program directory's
 * clini folder. SetUp therefore writes that file with a port, LED flags, positions and sizes, plus
 * an unrelated [other] section that a save must keep. Window tests load, edit the exposed widgets,
 * click save, then read the database and the ini back, also through a second window instance.
 */
#include "common/cl_ini.h"
#include "main/core/services/company_settings.h"
#include "main/core/services/default_values.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/settings_commands.h"
#include "main/core/settings/tfrm_company.h"
#include "main/core/settings/tfrm_companyinformation.h"
#include "main/core/settings/tfrm_default.h"
#include "tests/core/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Fixture that gives each test its own program directory holding a prepared ini file.
class DefaultsWindowTest : public cl::test::SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // When the base SetUp skipped the test, no program directory files are written.
        if (IsSkipped()) return;
        // The ini file lives under clini, so the folder has to exist before the file can be
        // opened.
        ASSERT_TRUE(QDir(programDir.path()).mkpath(u"clini"_s));
        QFile ini(cl::ClIni::pathIn(programDir.path()));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The values checked later: commport ttyFAKE9, commport_start 1 (open at start), showLED
        // 0, Ypos 34 and PWidth 160; the [other] keep=me entry must survive a save.
        ini.write("[defaultset]\ncommport=ttyFAKE9\ncommport_start=1\nshowLED=0\nXpos=12\nYpos=34\n"
                  "PWidth=160\nPHeight=32\n[other]\nkeep=me\n");
    }
    // Reads one column of the single defaultvalue row; the column is always one of the test's own
    // literals.
    QString stored(const QString& column)
    {
        return db()
            .scalar(u"SELECT "_s + column + u" FROM defaultvalue WHERE defaultvalueid = 1"_s)
            .toString();
    }

    // Temporary program directory, removed with the fixture.
    QTemporaryDir programDir;
};

TEST_P(DefaultsWindowTest, SavedSettingsAreReadBackFromTheDatabaseAndTheWorkstationFile)
{
    {
        // The window gets the program directory so it can find the ini file.
        cl::Tfrm_default window(context, programDir.path());
        window.load();
        // The port saved earlier stays chosen even when this computer does not have it now.
        EXPECT_EQ(window.portBox()->currentText(), u"ttyFAKE9"_s);
        EXPECT_TRUE(window.openPortAtStartBox()->isChecked());
        // LED positions and sizes come from the ini file: Ypos 34 was written in SetUp.
        EXPECT_EQ(window.ledBox(u"Ypos"_s)->value(), 34);
        EXPECT_FALSE(window.findChild<QPushButton*>(u"btnConfigure"_s)->isEnabled());
        EXPECT_TRUE(cl::test::unnamedControls(window).isEmpty())
            << cl::test::unnamedControls(window).join(u' ').toStdString();

        // Edits span text, flag, number and LED boxes, so the save covers both stores.
        window.textBox(u"carprefix"_s)->setText(u"浙A"_s);
        window.flagBox(u"zerostockflag"_s)->setChecked(true);
        window.flagBox(u"BalancePwd"_s)->setChecked(false);
        window.numberBox(u"IntegralMoney"_s)->setValue(10);
        // Entered as 25.5 and later read back with two decimals, 25.50.
        window.textBox(u"washingmoney"_s)->setText(u"25.5"_s);
        // A quote in a value must be stored as typed.
        window.textBox(u"Ledstr_F"_s)->setText(u"请'A"_s);
        window.textBox(u"SwitchCarcId"_s)->setText(u"3735928559"_s); // beyond 32 bits
        window.openPortAtStartBox()->setChecked(false);
        window.showLedBox()->setChecked(true);
        window.ledBox(u"PWidth"_s)->setValue(320);
        // Clicking save stores everything and accepts the dialog.
        window.saveButton()->click();
        EXPECT_EQ(messages, QStringList{u"设置保存成功"_s});
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    // The window's scope has ended, so these reads see only what the save committed.
    EXPECT_EQ(stored(u"carprefix"_s), u"浙A"_s);
    EXPECT_EQ(stored(u"zerostockflag"_s).toInt(), 1);
    EXPECT_EQ(stored(u"BalancePwd"_s).toInt(), 0);
    EXPECT_EQ(stored(u"SwitchCarcId"_s), u"3735928559"_s);
    // A successful save logs exactly one journal row for the defaults module.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = ? AND result = ?"_s,
                          {u"默认值设置"_s, u"设置成功"_s})
                  .toInt(),
              1);
    // The ini is reloaded from disk: the port-at-start and LED flags flipped, PWidth is 320, and
    // the [other] section kept its entry.
    const cl::ClIni ini = cl::ClIni::load(programDir.path());
    EXPECT_FALSE(ini.openCommPortAtStart());
    EXPECT_TRUE(ini.showLed());
    EXPECT_EQ(ini.ledValue(u"PWidth"), u"320"_s);
    EXPECT_EQ(ini.file().value(u"other"_s, u"keep"_s), u"me"_s);

    // A fresh window must show the stored values, which proves they are read back rather than left
    // in the old widgets.
    cl::Tfrm_default again(context, programDir.path());
    again.load();
    EXPECT_EQ(again.textBox(u"carprefix"_s)->text(), u"浙A"_s);
    EXPECT_EQ(again.textBox(u"washingmoney"_s)->text(), u"25.50"_s);
    EXPECT_EQ(again.textBox(u"Ledstr_F"_s)->text(), u"请'A"_s);
    EXPECT_EQ(again.numberBox(u"IntegralMoney"_s)->value(), 10);
    EXPECT_TRUE(again.flagBox(u"zerostockflag"_s)->isChecked());
    EXPECT_FALSE(again.flagBox(u"BalancePwd"_s)->isChecked());
    EXPECT_TRUE(again.showLedBox()->isChecked());
}

// Without the right, the save shows the refusal message and neither store changes.
TEST_P(DefaultsWindowTest, AnOperatorWithoutTheRightChangesNothing)
{
    logInWithoutRights();
    cl::Tfrm_default window(context, programDir.path());
    window.load();
    window.textBox(u"carprefix"_s)->setText(u"沪B"_s);
    window.saveButton()->click();
    EXPECT_EQ(messages, QStringList{u"对不起,您没权限编辑!请与系统管理员联系!"_s});
    EXPECT_NE(stored(u"carprefix"_s), u"沪B"_s);
    EXPECT_TRUE(cl::ClIni::load(programDir.path()).openCommPortAtStart()); // file untouched
    // The company settings service refuses on its own, even for an empty set of details.
    EXPECT_THROW(cl::CompanySettings(db(), *catalog).save({}), cl::RightRefused);
}

// The company name is taken from the defaults row, so it is seeded there and the company window
// shows it read-only.
TEST_P(DefaultsWindowTest, CompanyDetailsAreSavedAndTheNameComesFromTheSettings)
{
    db().execute(u"UPDATE defaultvalue SET s_companyname = ? WHERE defaultvalueid = 1"_s, {u"澄明汽修"_s});
    {
        cl::Tfrm_company window(context);
        window.load();
        EXPECT_EQ(window.companyNameBox()->text(), u"澄明汽修"_s);
        EXPECT_TRUE(window.companyNameBox()->isReadOnly());
        EXPECT_TRUE(cl::test::unnamedControls(window).isEmpty())
            << cl::test::unnamedControls(window).join(u' ').toStdString();
        // A quote and a line break check that address and remark text are stored exactly as typed.
        window.box(u"address"_s)->setText(u"文一路 8'号"_s);
        window.box(u"accountnumber"_s)->setText(u"6222"_s);
        window.remarkBox()->setPlainText(u"第一行\n第二行"_s);
        window.saveButton()->click();
        EXPECT_EQ(messages, QStringList{u"保存成功!"_s});
    }
    // Saving leaves a single company row.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM company"_s).toInt(), 1);
    // Read back through the service rather than raw SQL.
    const cl::CompanyDetails details = cl::CompanySettings(db(), *catalog).read();
    EXPECT_EQ(details.address, u"文一路 8'号"_s);
    EXPECT_EQ(details.accountnumber, u"6222"_s);
    EXPECT_EQ(details.remark, u"第一行\n第二行"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(DefaultsWindowTest);

// No database is needed; the window only reads this computer's details.
TEST(LocalInformationTest, ShowsTheComputerNameAndItsFirstAddress)
{
    cl::Tfrm_CompanyInformation window;
    EXPECT_EQ(window.windowTitle(), u"本地信息"_s);
    // The computer name field must exist and hold a non-empty name.
    const auto* name = window.findChild<QLineEdit*>(u"computerName"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text().isEmpty());
    EXPECT_TRUE(cl::test::unnamedControls(window).isEmpty());
}

} // namespace

// registerSettingsCommands must turn each listed command id of the standard catalogue live; find
// is assumed to return a command for each id.
TEST(SettingsCommandsTest, MakesTheSettingsCommandsLive)
{
    cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    cl::registerSettingsCommands(catalogue);
    for (const QString& id : {u"汽车品牌"_s, u"汽车颜色"_s, u"维修类型"_s, u"保险公司"_s, u"部门工组"_s,
                              u"货位编辑"_s, u"货品类型"_s, u"维修项目分类"_s, u"汽车类型"_s, u"默认值设置"_s,
                              u"公司信息设置"_s, u"初始化数据库"_s, u"当前电脑信息"_s})
        EXPECT_TRUE(catalogue.find(id)->isLive()) << id.toStdString();
    EXPECT_FALSE(catalogue.find(u"短信参数设置"_s)->isLive()); // not one of these windows
}
