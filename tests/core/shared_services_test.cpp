/*
 * Tests shared services against a freshly created database on each backend: daily document
 * numbers, rights lookups, record access by logical table and column names, the journal, the cash
 * journal and operator passwords. SetUp builds the schema, wraps it in a SchemaCatalog that the
 * services take to map names, and sets WK888 as the current operator. TearDown resets the catalog,
 * the ProgramClock offset and the operator so no test leaks state into the next. A ProgramClock
 * offset fixes the program's today without touching the system clock.
 */
#include "common/cl_ini.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/cash/cash_journal.h"
#include "main/core/schema/new_database.h"
#include "main/core/security/password_check.h"
#include "main/core/security/password_cipher.h"
#include "main/core/security/password_hash.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/document_number.h"
#include "main/core/services/journal.h"
#include "main/core/services/record_access.h"
#include "main/core/services/rights_check.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"hjxpq_rl"_s; // the shipped value of the cipher-key setting

class SharedServicesTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // When the base SetUp skipped the test, the schema and catalog are not built.
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"pw"_s);
        // The catalog is built after the schema exists, so it sees the new tables.
        catalog = std::make_unique<cl::SchemaCatalog>(db());
        cl::CurrentOperator::set({u"WK888"_s, u"管理员"_s});
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of SetUp.
        catalog.reset();
        cl::ProgramClock::setOffsetMs(0);
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }
    // The id is E plus the number, and an empty defeasance keeps the row live.
    void addOrder(const QString& number)
    {
        db().execute(u"INSERT INTO entrust (entrustid, entrustorder, defeasance) VALUES (?, ?, '')"_s,
                     {u"E"_s + number, number});
    }
    // Draws a number inside a unit of work and commits it, as a real save would.
    QString nextOrderNumber()
    {
        cl::UnitOfWork work(db());
        const QString number =
            cl::nextDocumentNumber(work, *catalog, u"entrust"_s, u"entrustorder"_s, u"WTD"_s);
        work.commit();
        return number;
    }
    // Moves the program's "today" to a fixed date.
    void setToday(const QDate& date)
    {
        // The offset is the milliseconds from the real now to noon of the given date, so
        // ProgramClock reports that date as today.
        cl::ProgramClock::setOffsetMs(QDateTime::currentDateTime().msecsTo(QDateTime(date, QTime(12, 0))));
    }

    std::unique_ptr<cl::SchemaCatalog> catalog;
};

TEST_P(SharedServicesTest, DailyDocumentNumberCountsPerDay)
{
    setToday(QDate(2012, 2, 16));
    // Numbers are prefix, the day as yyyyMMdd, a dash and a three-digit count; with no rows the
    // count starts at 001.
    EXPECT_EQ(nextOrderNumber(), u"WTD20120216-001"_s); // empty table
    addOrder(u"WTD20120215-042"_s);
    // Only today's numbers count, so another day's -042 does not move the count.
    EXPECT_EQ(nextOrderNumber(), u"WTD20120216-001"_s); // only yesterday's
    addOrder(u"WTD20120216-009"_s);
    addOrder(u"WTD20120216-002"_s);
    // The next count follows the highest of today's numbers, not how many there are: with -009 and
    // -002 stored, it is -010.
    EXPECT_EQ(nextOrderNumber(), u"WTD20120216-010"_s);

    cl::UnitOfWork work(db());
    // The same number without the prefix; this uncommitted work is rolled back at scope end.
    EXPECT_EQ(cl::dailyDocumentNumber(work, *catalog, u"entrust"_s, u"entrustorder"_s, u"WTD"_s),
              u"20120216-010"_s);
}

TEST_P(SharedServicesTest, BusyDaysGoOnPast999InTextOrder)
{
    setToday(QDate(2012, 2, 16));
    addOrder(u"WTD20120216-999"_s);
    // After 999 the count turns into a letter and three digits: A000 stands for 1000.
    EXPECT_EQ(nextOrderNumber(), u"WTD20120216-A000"_s);
    addOrder(u"WTD20120216-A000"_s);
    addOrder(u"WTD20120216-B999"_s);
    // B999 is followed by C000.
    EXPECT_EQ(nextOrderNumber(), u"WTD20120216-C000"_s);
    // Ordered as text, the numbers stay in the order they were drawn.
    EXPECT_EQ(db().scalar(u"SELECT MAX(entrustorder) FROM entrust"_s).toString(), u"WTD20120216-B999"_s);
    addOrder(u"WTD20120216-Z999"_s);
    // Z999 is the last count, so one more draw throws DocumentNumbersExhausted.
    EXPECT_THROW(nextOrderNumber(), cl::DocumentNumbersExhausted);
}

// Plain test of the count text format on its own, without a database.
TEST(DocumentCount, TextAndNumberAgree)
{
    // Each count must survive the round trip text to number, and each text must sort after the one
    // for count - 1; for example 1999 is A999 and 2000 is B000.
    for (int count : {1, 9, 10, 999, 1000, 1001, 1999, 2000, 26999}) {
        const QString text = cl::documentCountText(count);
        EXPECT_EQ(cl::documentCount(text), count) << text.toStdString();
        if (count > 1) {
            EXPECT_LT(cl::documentCountText(count - 1), text);
        }
    }
    // Malformed counts parse to -1: empty text, the wrong length, a lower-case letter, or anything
    // but digits after the first place.
    for (const QString& bad : {u""_s, u"1"_s, u"1000"_s, u"a000"_s, u"A00"_s, u"0x1"_s, u"-01"_s, u"AB00"_s})
        EXPECT_EQ(cl::documentCount(bad), -1) << bad.toStdString();
    // 26999 (Z999) is the largest count, so 27000 has no text.
    EXPECT_THROW(cl::documentCountText(27000), std::out_of_range);
}

// A table name that is not a plain name, or a prefix holding a quote, is rejected with
// invalid_argument.
TEST_P(SharedServicesTest, DocumentNumberRejectsBadNames)
{
    cl::UnitOfWork work(db());
    EXPECT_THROW(
        cl::nextDocumentNumber(work, *catalog, u"entrust; DROP TABLE entrust"_s, u"entrustorder"_s, u"WTD"_s),
        std::invalid_argument);
    EXPECT_THROW(cl::nextDocumentNumber(work, *catalog, u"entrust"_s, u"entrustorder"_s, u"W'D"_s),
                 std::invalid_argument);
}

TEST_P(SharedServicesTest, TheUniqueIndexRefusesADuplicateNumber)
{
    addOrder(u"WTD20120216-001"_s);
    // The unique index on the order number rejects a second identical number.
    EXPECT_THROW(addOrder(u"WTD20120216-001"_s), cl::DbError);
}

// Several workstations saving at the same moment: every save gets its own number.
TEST_P(SharedServicesTest, ProcessesSavingAtOnceNeverShareANumber)
{
    // The worker processes find the database through the ini file in the program directory, so it
    // is written first with the scratch connection.
    QDir(scratch().programDir()).mkpath(u"clini"_s);
    cl::ClIni ini = cl::ClIni::load(scratch().programDir());
    ini.setConnection(scratch().settings());
    ASSERT_TRUE(ini.save());

    constexpr int kProcesses = 4;
    constexpr int kSaves = 40;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kProcesses; ++i) {
        workers.push_back(std::make_unique<QProcess>());
        // Each worker runs the program given by CL_NUMBERING_WORKER, pointed at the same program
        // directory, and saves kSaves orders.
        workers.back()->start(
            QStringLiteral(CL_NUMBERING_WORKER),
            {u"--program-dir"_s, scratch().programDir(), u"--saves"_s, QString::number(kSaves)});
    }
    for (auto& worker : workers) {
        // Each worker has up to 120 seconds to finish and must exit with 0; its output is printed
        // on failure.
        ASSERT_TRUE(worker->waitForFinished(120000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAll().toStdString();
    }
    // 4 workers times 40 saves give 160 rows, each with its own number.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM entrust"_s).toInt(), kProcesses * kSaves);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(DISTINCT entrustorder) FROM entrust"_s).toInt(),
              kProcesses * kSaves);
    // Counts run from 001 without gaps, so the highest number ends in 160.
    EXPECT_EQ(db().scalar(u"SELECT MAX(entrustorder) FROM entrust"_s).toString().right(3),
              QString::number(kProcesses * kSaves).rightJustified(3, u'0'));
}

// Rights come from the operatemanage row whose rightsmanageid is the operator's rights group id;
// WK888 passes both checks here.
TEST_P(SharedServicesTest, RightsFollowTheOperatorsGroup)
{
    cl::RightsCheck rights(db(), *catalog);
    EXPECT_TRUE(rights.isGranted(u"p_worker_view"));
    EXPECT_TRUE(rights.isGranted(u"p_returnWashing_edit"));

    db().execute(u"INSERT INTO rightsgroup (rightsgroup, no_id) VALUES ('前台', 1)"_s);
    // The rights group's id is generated, so it is read back rather than assumed.
    const int group = db().scalar(u"SELECT id FROM rightsgroup WHERE rightsgroup = '前台'"_s).toInt();
    db().execute(
        u"INSERT INTO worker (workerid, workercode, workername, rightsgroupid) VALUES ('YG1', 'N1', '小王', ?)"_s,
        {group});
    db().execute(
        u"INSERT INTO worker (workerid, workercode, workername, rightsgroupid) VALUES ('YG2', 'N2', '小李', 99)"_s);
    db().execute(
        u"INSERT INTO operatemanage (operateid, rightsmanageid, p_sale_view, p_sale_edit) VALUES ('OPT1', ?, 1, NULL)"_s,
        {group});
    EXPECT_TRUE(rights.isGranted(u"p_sale_view", u"YG1"_s));
    EXPECT_FALSE(rights.isGranted(u"p_sale_edit", u"YG1"_s)); // null column
    // A right column not set in the group's row is not granted.
    EXPECT_FALSE(rights.isGranted(u"p_worker_view", u"YG1"_s));
    EXPECT_FALSE(rights.isGranted(u"p_sale_view", u"YG2"_s)); // group without a rights row
    // An operator id with no worker row gets no right.
    EXPECT_FALSE(rights.isGranted(u"p_sale_view", u"nobody"_s));
    // An unknown key, or a column of the rights table that is not a right, throws instead of
    // reading as false.
    EXPECT_THROW(rights.isGranted(u"p_no_such_right"), std::invalid_argument);
    EXPECT_THROW(rights.isGranted(u"rightsmanageid"), std::invalid_argument);
}

TEST_P(SharedServicesTest, RecordAccessReadsWritesAndChecksNames)
{
    // RecordAccess addresses rows by table, key column and key value; names go through the
    // catalog.
    cl::RecordAccess records(db(), *catalog);
    addOrder(u"WTD20120216-001"_s);
    db().execute(u"UPDATE entrust SET fact = 12.5, remark = NULL WHERE entrustorder = 'WTD20120216-001'"_s);
    EXPECT_TRUE(records.exists(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s));
    EXPECT_TRUE(records.liveRowExists(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s));
    // A NULL value reads as empty text.
    EXPECT_EQ(records.read(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s, u"remark"_s), QString());
    // A missing row reads as "0".
    EXPECT_EQ(records.read(u"entrust"_s, u"entrustorder"_s, u"none"_s, u"remark"_s), u"0"_s);
    // The same sum through the entrust_st view, addressed by its display names, gives the stored
    // 12.5.
    EXPECT_EQ(records.sum(u"entrust_st"_s, u"委托单号"_s, u"WTD20120216-001"_s, u"实付"_s),
              *cl::Money::parse(u"12.5"));
    // Summing over no rows gives a zero Money.
    EXPECT_EQ(records.sum(u"entrust"_s, u"entrustorder"_s, u"none"_s, u"fact"_s), cl::Money());

    EXPECT_TRUE(records.set(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s, u"defeasance"_s, u"√"_s));
    // set reports false when no row has the key.
    EXPECT_FALSE(records.set(u"entrust"_s, u"entrustorder"_s, u"none"_s, u"defeasance"_s, u"√"_s));
    EXPECT_TRUE(records.exists(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s));
    // Marking defeasance keeps the row in exists but drops it from liveRowExists.
    EXPECT_FALSE(records.liveRowExists(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s));

    // A value holding quotes is matched as plain text, so it finds no row and removes none.
    const QString hostile = u"x' OR '1'='1"_s;
    EXPECT_FALSE(records.exists(u"entrust"_s, u"entrustorder"_s, hostile));
    EXPECT_EQ(records.remove(u"entrust"_s, u"entrustorder"_s, hostile), 0);
    // A column name that is not a known column throws invalid_argument.
    EXPECT_THROW(records.read(u"entrust"_s, u"entrustorder"_s, u"1"_s, u"fact) FROM worker --"_s),
                 std::invalid_argument);
    // remove returns how many rows it deleted.
    EXPECT_EQ(records.remove(u"entrust"_s, u"entrustorder"_s, u"WTD20120216-001"_s), 1);
}

// Values of different column types must read back as the same text on every backend.
TEST_P(SharedServicesTest, RecordAccessReadsTheSameTextOnEveryBackend)
{
    cl::RecordAccess records(db(), *catalog);
    struct Case {
        QString order;
        QString column;
        QVariant stored;
        QString expected;
    };
    const QList<Case> cases = {
        {u"WTD20120216-001"_s, u"fact"_s, u"12.5"_s, u"12.5"_s},
        {u"WTD20120216-002"_s, u"fact"_s, u"12"_s, u"12"_s},
        {u"WTD20120216-003"_s, u"fact"_s, u"-0.25"_s, u"-0.25"_s},
        {u"WTD20120216-004"_s, u"fact"_s, u"1234567.0001"_s, u"1234567.0001"_s},
        {u"WTD20120216-005"_s, u"regdate"_s, u"2012-02-16 09:05:07"_s, u"2012-02-16 09:05:07"_s},
        {u"WTD20120216-006"_s, u"remark"_s, u"12.50"_s, u"12.50"_s}, // a text stays as typed
    };
    for (const Case& c : cases) {
        addOrder(c.order);
        // Maps the logical column name to its physical name in this schema before building the
        // UPDATE.
        const QString column = catalog->column(u"entrust", c.column);
        db().execute(u"UPDATE entrust SET %1 = ? WHERE entrustorder = ?"_s.arg(column), {c.stored, c.order});
        EXPECT_EQ(records.read(u"entrust"_s, u"entrustorder"_s, c.order, c.column), c.expected)
            << c.column.toStdString();
    }
}

// A journal row written inside a unit of work is rolled back with it; one written outside stays.
TEST_P(SharedServicesTest, JournalRowsShareTheSavesFate)
{
    {
        cl::UnitOfWork work(db());
        cl::writeJournal(db(), u"员工资料"_s, u"增加"_s, u"增加员工小王"_s);
    } // rolled back
    cl::writeJournal(db(), u"用户登录"_s, u"成功"_s, QString());
    QSqlQuery rows = db().exec(u"SELECT id, 操作员, 模块, 结果 FROM journal_st"_s);
    ASSERT_TRUE(rows.next());
    // Journal ids get the RZ prefix, and the operator column holds the current operator's name.
    EXPECT_TRUE(rows.value(0).toString().startsWith(u"RZ"_s));
    EXPECT_EQ(rows.value(1).toString(), u"管理员"_s);
    EXPECT_EQ(rows.value(2).toString(), u"用户登录"_s);
    // Only the committed row is present.
    EXPECT_FALSE(rows.next());
}

TEST_P(SharedServicesTest, CashJournalUpdateTouchesOnlyItsDocumentAndType)
{
    using cl::WaterType;
    // Two entries of different types share one document, and a third belongs to another document,
    // so the update can be shown to touch only its own row.
    cl::addCashEntry(db(),
                     {WaterType::RepairSettlement, cl::SettlementWay::Cash, *cl::Money::parse(u"100.005"),
                      u"2026-12-12"_s, u"维修单首次付款"_s, u"WTD20261212-001"_s});
    cl::addCashEntry(db(), {WaterType::Deposit, cl::SettlementWay::Cash, cl::Money::fromInt(50),
                            u"2026-12-12"_s, u"押金"_s, u"WTD20261212-001"_s});
    cl::addCashEntry(db(), {WaterType::RepairSettlement, cl::SettlementWay::Cash, cl::Money::fromInt(7),
                            QString(), QString(), u"WTD20261212-002"_s}); // no date: stored as NULL, not ''
    EXPECT_TRUE(
        db().scalar(u"SELECT WaterDate FROM CashWater WHERE OriginalOrder = 'WTD20261212-002'"_s).isNull());
    // Updates the entry matching both the document and the type; exactly one row changes.
    EXPECT_EQ(cl::updateCashEntry(db(), {WaterType::RepairSettlement,
                                         cl::SettlementWay::BankCard,
                                         cl::Money::fromInt(90),
                                         {},
                                         u"改"_s,
                                         u"WTD20261212-001"_s}),
              1);
    // Read through the CashWater_st view with its display columns, in order of document and
    // amount.
    QSqlQuery rows = db().exec(
        u"SELECT 流水单号, 流水类型, 金额, 结算方式, 操作员 FROM CashWater_st ORDER BY 流水单号, 金额"_s);
    // The deposit and the other document's entry are unchanged, while the settlement got the new
    // way and amount; amounts print with two decimals.
    const QStringList expected{u"WTD20261212-001 押金 50.00 现金 管理员"_s,
                               u"WTD20261212-001 维修结算 90.00 银行卡 管理员"_s,
                               u"WTD20261212-002 维修结算 7.00 现金 管理员"_s};
    QStringList actual;
    while (rows.next())
        actual << u"%1 %2 %3 %4 %5"_s.arg(rows.value(0).toString(), rows.value(1).toString(),
                                          cl::Money::fromSqlValue(rows.value(2)).toString(),
                                          rows.value(3).toString(), rows.value(4).toString());
    EXPECT_EQ(actual, expected);
}

TEST_P(SharedServicesTest, OldPasswordFormIsAcceptedOnceAndReplacedByAHash)
{
    // Stores the password in the old cipher form, made with the key.
    db().execute(u"UPDATE worker SET pwd = ? WHERE workerid = 'WK888'"_s,
                 {cl::storedCipherForm(u"abc"_s, kKey)});
    EXPECT_FALSE(cl::verifyOperatorPassword(db(), u"WK888"_s, u"abd"_s, kKey));
    // A wrong password leaves the old form in place.
    EXPECT_FALSE(
        cl::isPasswordHash(db().scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString()));
    // Surrounding spaces are ignored, and a correct check replaces the stored value with a hash.
    EXPECT_TRUE(cl::verifyOperatorPassword(db(), u"WK888"_s, u" abc "_s, kKey));
    const QString stored = db().scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString();
    EXPECT_TRUE(cl::isPasswordHash(stored));
    EXPECT_TRUE(
        cl::verifyOperatorPassword(db(), u"WK888"_s, u"abc"_s, QString())); // the key is no longer needed
    // An unknown operator is refused.
    EXPECT_FALSE(cl::verifyOperatorPassword(db(), u"nobody"_s, u"abc"_s, kKey));
}

CL_INSTANTIATE_FOR_BACKENDS(SharedServicesTest);

// Plain test of the stored-value check without a database.
TEST(PasswordCheck, DamagedOrEmptyStoredValuesAreRefusals)
{
    // Empty, short, malformed or broken hash values are all refusals rather than errors.
    for (const QString& stored : {QString(), u"5"_s, u"50"_s, u"ZZZZ"_s, u"$argon2id$broken"_s})
        EXPECT_FALSE(cl::checkStoredPassword(stored, u"abc"_s, kKey).accepted) << stored.toStdString();
    // An old cipher form cannot be checked without the key.
    EXPECT_FALSE(cl::checkStoredPassword(cl::storedCipherForm(u"abc"_s, kKey), u"abc"_s, QString()).accepted);
}

} // namespace
