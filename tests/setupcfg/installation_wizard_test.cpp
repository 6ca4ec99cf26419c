/*
 * Checks the two-page installation wizard: the runServer box on the first page and the openSetup
 * box on the second decide which programs its launcher is asked to start. When both are ticked,
 * the server script is started before dblink. The launcher reports failure each time, and the
 * wizard still runs to the end and closes on the second press of "next".
 */
#include "setupcfg/installation_wizard.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SetupWizard, StartsTheServerScriptThenTheConnectionSetupAsTicked)
{
    const struct {
        bool runServer;
        bool openSetup;
        QStringList started;
    } cases[] = {
        {true, true, {u"/opt/shop/run-sql.sh"_s, u"/opt/shop/dblink"_s}},
        {false, true, {u"/opt/shop/dblink"_s}},
        {true, false, {u"/opt/shop/run-sql.sh"_s}},
        {false, false, {}},
    };
    // Every combination of the two boxes is tried, each time with a new wizard and an empty
    // `started` list.
    for (const auto& c : cases) {
        QStringList started;
        // The starts fail, as on a computer without the script: the wizard goes on regardless.
        cl::InstallationWizard wizard(u"/opt/shop"_s, [&started](const QString& program) {
            started << program;
            return false;
        });
        wizard.show();
        EXPECT_EQ(wizard.windowTitle(), u"澄岚汽车维修管理软件"_s);
        EXPECT_EQ(wizard.page(), 1);
        wizard.findChild<QCheckBox*>(u"runServer"_s)->setChecked(c.runServer);
        auto* next = wizard.findChild<QPushButton*>(u"next"_s);
        EXPECT_EQ(next->text(), u"下一步"_s);
        next->click();
        EXPECT_EQ(wizard.page(), 2);
        EXPECT_TRUE(wizard.isVisible());
        wizard.findChild<QCheckBox*>(u"openSetup"_s)->setChecked(c.openSetup);
        next->click();
        EXPECT_FALSE(wizard.isVisible()) << "the second press ends the wizard";
        EXPECT_EQ(started, c.started);
    }
}

} // namespace
