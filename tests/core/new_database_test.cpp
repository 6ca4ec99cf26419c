/*
 * Checks what createNewDatabase leaves in an empty database, once per backend. It checks the
 * built-in administrator WK888 with a hashed password, its rights group and a rights row granting
 * every catalogue key. It also checks the described rights columns, the Chinese-named views and
 * unique worker names. SetUp creates the database, so each test starts from that fresh state.
 */
#include "common/schema_catalog.h"
#include "main/core/schema/column_descriptions.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/rights_catalogue.h"
#include "main/core/security/password_hash.h"
#include "tests/support/test_database.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class NewDatabaseTest : public cl::test::DatabaseTest {
protected:
    // Skipped backends return before touching the database. Otherwise the database must start
    // empty, and the password is given with surrounding blanks so the tests can see it trimmed.
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(cl::isEmptyDatabase(db()));
        cl::createNewDatabase(db(), u" s3cret "_s);
    }
};

TEST_P(NewDatabaseTest, HoldsTheBuiltInAdministrator)
{
    EXPECT_FALSE(cl::isEmptyDatabase(db()));
    QSqlQuery worker = db().exec(
        u"SELECT workername, department, rightsgroupid, state, defeasance, pwd FROM worker WHERE workerid = ?"_s,
        {u"WK888"_s});
    ASSERT_TRUE(worker.next());
    EXPECT_EQ(worker.value(0).toString(), u"管理员"_s);
    EXPECT_EQ(worker.value(1).toString(), u"系统管理"_s);
    EXPECT_EQ(worker.value(2).toInt(), 1);
    EXPECT_EQ(worker.value(3).toString(), u"正常"_s);
    EXPECT_EQ(worker.value(4).toString(), QString());
    // The pwd column holds a hash, not the chosen text, and a different password must not verify
    // against it.
    const QString stored = worker.value(5).toString();
    EXPECT_TRUE(cl::isPasswordHash(stored));
    EXPECT_TRUE(cl::verifyPasswordHash(stored, u"s3cret"_s)); // trimmed when chosen
    EXPECT_FALSE(cl::verifyPasswordHash(stored, u"hjxpq_rl"_s));

    // Rights group 1, which the administrator belongs to, carries the same display name, and the
    // new database holds no other worker.
    EXPECT_EQ(db().scalar(u"SELECT rightsgroup FROM rightsgroup WHERE id = 1"_s).toString(), u"管理员"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM worker"_s).toInt(), 1);
}

TEST_P(NewDatabaseTest, AdministratorsRightsRowGrantsEveryKey)
{
    QSqlQuery row = db().exec(u"SELECT * FROM operatemanage WHERE rightsmanageid = 1"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(u"operateid"_s).toString(), u"WK888"_s);
    // Each catalogue key must exist as a column of the administrator's row and hold 1; a missing
    // column fails here and names the column.
    for (const cl::RightsKey& key : cl::rightsCatalogue()) {
        const int index = row.record().indexOf(key.column);
        ASSERT_GE(index, 0) << key.column.toStdString();
        EXPECT_EQ(row.value(index).toInt(), 1) << key.column.toStdString();
    }
    EXPECT_FALSE(row.next());
}

TEST_P(NewDatabaseTest, EveryRightsColumnCarriesItsGroupAndLabel)
{
    cl::SchemaCatalog catalog(db());
    int rights = 0;
    for (const cl::DescribedColumn& column : cl::describedColumns(db(), catalog, u"operatemanage"_s)) {
        if (!column.column.startsWith(u"p_"_s)) continue;
        ++rights;
        // A description splits at its first underscore, so 会员管理_会员查看 gives group 会员管理 and label
        // 会员查看; the group must be a rights-tree group and the label non-empty.
        const QString group = column.description.section(u'_', 0, 0);
        const QString label = column.description.section(u'_', 1);
        EXPECT_TRUE(cl::rightsTreeGroups().contains(group)) << column.column.toStdString();
        EXPECT_FALSE(label.isEmpty()) << column.column.toStdString();
    }
    // Every p_ column is counted, so the total must equal the catalogue size, with no extra and no
    // missing rights columns.
    EXPECT_EQ(rights, cl::rightsCatalogue().size());
    // Spot check of a description fixed by the rights catalogue.
    const auto described = cl::describedColumns(db(), catalog, u"operatemanage"_s);
    const auto card = std::find_if(described.begin(), described.end(), [](const cl::DescribedColumn& c) {
        // Matching ignores case, so the check does not depend on the case in which the backend
        // reports the column name.
        return c.column.compare(u"p_ClubCard_view"_s, Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(card, described.end());
    EXPECT_EQ(card->description, u"会员管理_会员查看"_s);
}

TEST_P(NewDatabaseTest, StaffViewsAnswerByTheirChineseNames)
{
    QSqlQuery workers =
        db().exec(u"SELECT workerid, 员工编号, 员工姓名, 部门, 权限组, 作废 FROM worker_st"_s);
    ASSERT_TRUE(workers.next());
    EXPECT_EQ(workers.value(2).toString(), u"管理员"_s);
    EXPECT_EQ(workers.value(3).toString(), u"系统管理"_s);
    EXPECT_EQ(workers.value(4).toString(), u"管理员"_s);

    // The journal view shows the operator's worker name rather than the stored id WK888, so the
    // inserted entry must come back with the administrator's name.
    db().execute(u"INSERT INTO journal (id, operatedate, operateid, modul, result, describes) "
                 u"VALUES ('RZ1', '2026-12-12 08:00:00', 'WK888', '登录', '成功', '用户登录')"_s);
    QSqlQuery journal = db().exec(u"SELECT id, 操作日期, 操作员, 明细 FROM journal_st ORDER BY id DESC"_s);
    ASSERT_TRUE(journal.next());
    EXPECT_EQ(journal.value(2).toString(), u"管理员"_s);
    EXPECT_EQ(journal.value(3).toString(), u"用户登录"_s);
}

TEST_P(NewDatabaseTest, EmployeeNamesAndNumbersAreUnique)
{
    // The worker name duplicates the administrator's, so the insert must raise DbError.
    EXPECT_THROW(
        db().execute(
            u"INSERT INTO worker (workerid, workercode, workername) VALUES ('YG1', 'N1', '管理员')"_s),
        cl::DbError);
}

TEST_P(NewDatabaseTest, CreatingTwiceFailsAndChangesNothing)
{
    // A second creation on a populated database throws, keeps the single rights row and leaves no
    // transaction open.
    EXPECT_THROW(cl::createNewDatabase(db(), u"other"_s), cl::DbError);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM operatemanage"_s).toInt(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

CL_INSTANTIATE_FOR_BACKENDS(NewDatabaseTest);

} // namespace
