#pragma once

#include "main/core/goods/goods_service.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/support/refusal_of.h"

namespace cl::test {

// A database with the administrator logged in, two goods types ("T1" and its sub-type "T1_2")
// and the helpers the goods tests share.
class GoodsTest : public FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        if (IsSkipped()) return;
        addType(1, 0, QStringLiteral("T1"), QStringLiteral("滤清器"));
        addType(2, 1, QStringLiteral("T1_2"), QStringLiteral("机油滤清器"));
    }
    void addType(int id, int parent, const QString& code, const QString& name)
    {
        db().execute(QStringLiteral(
                         "INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (?, ?, ?, ?)"),
                     {id, parent, code, name});
    }
    static Goods newGoods(const QString& name, const QString& code = QStringLiteral("A-1"))
    {
        Goods g;
        g.typeCode = QStringLiteral("T1");
        g.name = name;
        g.code = code;
        g.spec = QStringLiteral("10W");
        g.unit = QStringLiteral("个");
        g.brand = QStringLiteral("博世");
        return g;
    }
    QString addGoods(const QString& name, const QString& code = QStringLiteral("A-1"))
    {
        Goods g = newGoods(name, code);
        EXPECT_EQ(cl::test::refusalOf([&] { GoodsService(db(), *catalog).add(g); }), QString());
        return g.id;
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // Makes the database refuse every new row of `table`, as a failing server would.
    void refuseInserts(const QString& table)
    {
        cl::test::refuseWrites(db(), table, QStringLiteral("INSERT"));
    }
};

} // namespace cl::test
