/*
 * Exercises the supplier service on each database backend the catalogue fixture provides. It
 * checks that a name belongs to at most one live supplier, that saves record initials, operator
 * and journal entries, and that refused or failing writes leave no row. It also checks that the
 * lookup-table editor keeps the same rules. Tests add suppliers through a helper that returns the
 * id the service filled in, and run each save through a helper that turns a thrown refusal into
 * its headline so outcomes compare as plain strings.
 */
#include "main/core/services/lookup_table.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/suppliers/supplier_service.h"
#include "tests/core/repairitems/catalogue_fixture.h"

#include <QSqlQuery>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class SupplierServiceTest : public cl::test::CatalogueTest {
protected:
    // A new service is built on every call over the fixture's database and catalogue, so nothing
    // carries between saves except what the database holds.
    cl::SupplierService service() { return cl::SupplierService(db(), *catalog); }
    QString add(const QString& name)
    {
        cl::Supplier s;
        s.name = name;
        service().add(s);
        return s.id;
    }
    // The refusal's headline, or "saved".
    QString outcome(const std::function<void()>& save)
    {
        // Only cl::Refusal is caught; a database error or any other exception escapes and fails
        // the test.
        try {
            save();
        } catch (const cl::Refusal& refused) {
            return QString::fromUtf8(refused.what());
        }
        return u"saved"_s;
    }
};

TEST_P(SupplierServiceTest, ANameBelongsToOneLiveSupplierOnAddAndOnRename)
{
    const QString hengtong = add(u"恒通配件"_s);
    const QString huadong = add(u"华东汽配"_s);
    // A row with '√' in defeasance is a voided supplier, inserted directly to show that its name
    // can be reused.
    db().execute(u"INSERT INTO provide (provideid, name, defeasance) VALUES ('GYS0', '旧供应商', '√')"_s);

    // Each factory returns a deferred save, so the case table is built first and each save runs
    // later inside outcome.
    const auto adding = [this](const QString& name) {
        return [this, name] {
            cl::Supplier s;
            s.name = name;
            service().add(s);
        };
    };
    const auto renaming = [this](const QString& id, const QString& name) {
        return [this, id, name] {
            cl::Supplier s = *service().load(id);
            s.name = name;
            service().change(s);
        };
    };
    // The cases share one database and run in order; the last one adds a third live supplier,
    // which the final query expects.
    const struct {
        const char* what;
        std::function<void()> save;
        QString expected;
    } cases[] = {
        {"same name added", adding(u"恒通配件"_s), u"此供应商已存在！"_s},
        {"same name with blanks", adding(u" 恒通配件 "_s), u"此供应商已存在！"_s},
        {"renamed onto another", renaming(huadong, u"恒通配件"_s), u"此供应商已存在！"_s},
        {"empty name", adding(u"  "_s), u"供应商名称不能为空"_s},
        {"kept its own name", renaming(hengtong, u"恒通配件"_s), u"saved"_s},
        {"name of a voided one", adding(u"旧供应商"_s), u"saved"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome(c.save), c.expected);
    }
    // Live rows have an empty defeasance; the refused cases added nothing, so only the two added
    // names and the reused voided name remain.
    EXPECT_EQ(sorted(column(u"SELECT name FROM provide WHERE defeasance = ''"_s)),
              sorted({u"华东汽配"_s, u"恒通配件"_s, u"旧供应商"_s}));
}

TEST_P(SupplierServiceTest, SavesKeepInitialsOperatorAndJournal)
{
    cl::Supplier s;
    // The padded name is trimmed on add, as the journal entry below shows.
    s.name = u" 恒通配件 "_s;
    s.tel = u"0571-1234"_s;
    s.area = u"杭州"_s;
    service().add(s);
    EXPECT_TRUE(s.id.startsWith(u"GYS"_s));
    s.name = u"恒通汽配A"_s;
    service().change(s);

    QSqlQuery read =
        db().exec(u"SELECT \"供应商名称\", \"拼音码\", \"电话\", \"地区\", \"操作员\" FROM provide_st "
                  u"WHERE provideid = ?"_s,
                  {s.id});
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toString(), u"恒通汽配A"_s);
    // Initials follow the name after the change, not the name first saved, and the trailing A is
    // kept.
    EXPECT_EQ(read.value(1).toString(), u"HTQPA"_s);
    EXPECT_EQ(read.value(2).toString(), u"0571-1234"_s);
    EXPECT_EQ(read.value(3).toString(), u"杭州"_s);
    EXPECT_EQ(read.value(4).toString(), u"管理员"_s);
    EXPECT_EQ(journalOf(u"供应商资料"_s),
              sorted({u"增加:增加供应商恒通配件"_s, u"修改:修改供应商恒通汽配A"_s}));
}

TEST_P(SupplierServiceTest, RefusalsAndFailuresLeaveNoSupplier)
{
    // Makes INSERTs into provide fail, so the add raises a database error rather than a refusal.
    refuseWrites(u"provide"_s, u"INSERT"_s);
    cl::Supplier s;
    s.name = u"恒通配件"_s;
    EXPECT_THROW(service().add(s), cl::DbError);
    // The id stays empty when the insert fails, so the supplier object does not look saved.
    EXPECT_TRUE(s.id.isEmpty());
    EXPECT_EQ(journalOf(u"供应商资料"_s), QStringList{u"失败:异常"_s});

    // Without the right the add is refused, and the count shows that neither attempt left a row.
    logInWithoutRights();
    EXPECT_THROW(service().add(s), cl::RightRefused);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM provide"_s).toInt(), 0);
}

// Supplier names are edited in the lookup editor too: the same rules hold there.
TEST_P(SupplierServiceTest, TheLookupEditorKeepsInitialsAndOneLiveSupplierPerName)
{
    add(u"恒通配件"_s);
    cl::LookupTableService lookup(db(), *catalog, cl::LookupTable::suppliers());
    // The first list in the changes adds rows; the second, used below, renames existing ones.
    lookup.save({{{u"GYS1"_s, u"华东汽配"_s}}, {}, {}});
    EXPECT_EQ(column(u"SELECT py FROM provide WHERE provideid = 'GYS1'"_s), QStringList{u"HDQP"_s});

    const auto refusal = [&](const cl::LookupChanges& changes) {
        return outcome([&] { lookup.save(changes); });
    };
    EXPECT_EQ(refusal({{{u"GYS2"_s, u"恒通配件"_s}}, {}, {}}), u"此供应商已存在！"_s);
    EXPECT_EQ(refusal({{}, {{u"GYS1"_s, u"恒通配件"_s}}, {}}), u"此供应商已存在！"_s);
    EXPECT_EQ(refusal({{}, {{u"GYS1"_s, u"华东配件"_s}}, {}}), u"saved"_s);
    // The two refused saves changed nothing, and the accepted rename recomputed the initials of
    // GYS1.
    EXPECT_EQ(sorted(column(u"SELECT name || ':' || py FROM provide"_s)),
              sorted({u"恒通配件:HTPJ"_s, u"华东配件:HDPJ"_s}));
}

// Runs each test in this file once per backend.
CL_INSTANTIATE_FOR_BACKENDS(SupplierServiceTest);

} // namespace
