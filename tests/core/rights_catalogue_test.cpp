/*
 * Checks the rights catalogue that the rights tree is built from. Every key's column must match a
 * p_ naming pattern and be unique regardless of case. Every description must split at its first
 * underscore into one of the nine tree groups and a label no other key uses. A second test counts
 * the keys flagged as added by a later version (exactly 29) and pins the descriptions of four of
 * them.
 */
#include "main/core/schema/rights_catalogue.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The rights tree matches rights by label, so a label may appear only once, and every key
// must sit under one of the nine groups to be shown at all.
TEST(RightsCatalogue, KeysAreUniqueWellFormedAndShownInTheTree)
{
    // Requires p_ followed by at least two underscore-separated runs of letters. For example
    // p_item_edit passes, while p_item and p_item_2 fail.
    const QRegularExpression columnName(u"^p_[A-Za-z]+(_[A-Za-z]+)+$"_s);
    QSet<QString> columns;
    QSet<QString> labels;
    for (const cl::RightsKey& key : cl::rightsCatalogue()) {
        EXPECT_TRUE(columnName.match(key.column).hasMatch()) << key.column.toStdString();
        // Comparing lower-cased names makes p_Item_edit and p_item_edit count as duplicates.
        EXPECT_FALSE(columns.contains(key.column.toLower())) << key.column.toStdString();
        columns.insert(key.column.toLower());
        const qsizetype sep = key.description.indexOf(u'_');
        // A separator at position 0 or missing would leave no group name, so the test stops there
        // instead of reading a bogus prefix.
        ASSERT_GT(sep, 0) << key.column.toStdString();
        EXPECT_TRUE(cl::rightsTreeGroups().contains(key.description.left(sep))) << key.column.toStdString();
        // The label is everything after the first underscore, so a label may itself contain
        // further underscores.
        const QString label = key.description.mid(sep + 1);
        EXPECT_FALSE(labels.contains(label)) << label.toStdString();
        labels.insert(label);
    }
    EXPECT_EQ(cl::rightsTreeGroups().size(), 9);
}

TEST(RightsCatalogue, KeysAddedByLaterVersionsCarryTheirFixedDescriptions)
{
    const QHash<QString, QString> expected{
        {u"p_StartStockAlarmFlag_view"_s, u"仓库管理_弹出库存预警"_s},
        {u"p_entrustarrearage_hpxsqksqedit"_s, u"财务管理_货品销售欠款收取编辑"_s},
        {u"p_ExcelDerived_edit"_s, u"报表查询_EXCEL导出"_s},
        {u"p_returnWashing_edit"_s, u"维修管理_排号洗车作废"_s},
    };
    int later = 0;
    for (const cl::RightsKey& key : cl::rightsCatalogue()) {
        // Any positive addedInVersion counts as a later key, whichever version it names.
        if (key.addedInVersion > 0) ++later;
        if (expected.contains(key.column)) {
            EXPECT_EQ(key.description, expected.value(key.column));
        }
    }
    EXPECT_EQ(later, 29);
}

} // namespace
