/*
 * Exercises the account-book service on every database backend that CL_INSTANTIATE_FOR_BACKENDS
 * lists. Each test builds an entry with the fixture's newEntry, then adds, changes or removes it
 * through service(). It then reads the AccountBook and CashWater tables directly. Journal rows are
 * compared as pipe-joined text whose middle field is 0 for a cash entry and 1 for a bank-card one.
 */
#include "common/program_clock.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "tests/core/cash/cash_fixture.h"

using namespace Qt::StringLiterals;

namespace {

using cl::AccountBookEntry;
using cl::kExpenseText;
using cl::kIncomeText;

class AccountBookServiceTest : public cl::test::CashTest {};

TEST_P(AccountBookServiceTest, TheTypeSignsTheAmountInTheBookAndInTheJournal)
{
    // The type alone decides the sign, whatever sign is typed: an expense of "50" or "-50" is
    // stored as -50.00, and an income of "-8" is stored as 8.00.
    const struct {
        QString type;
        const char* typed;
        QString stored;
    } cases[] = {
        {kExpenseText, "50", u"-50.00"_s},
        {kExpenseText, "-50", u"-50.00"_s},
        {kIncomeText, "120.5", u"120.50"_s},
        {kIncomeText, "-8", u"8.00"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AccountBookEntry e = newEntry(c.type, c.typed);
        service().add(e);
        // The order number is "RCZ", then the program clock's date with its dashes removed, then a
        // dash. Today's "yyyy-MM-dd" text therefore becomes a "RCZyyyyMMdd-" prefix.
        EXPECT_TRUE(e.order.startsWith(u"RCZ"_s + cl::ProgramClock::todayText().remove(u'-') + u'-'));
        EXPECT_EQ(bookAmount(e.id), c.stored);
        EXPECT_EQ(journalRows(e.order), QStringList{c.stored + u"|0|日常账目"_s});
    }
}

TEST_P(AccountBookServiceTest, ABackDatedEntryKeepsItsDateWhileItsJournalRowIsDatedToday)
{
    AccountBookEntry e = newEntry(kExpenseText, "50");
    e.way = cl::SettlementWay::BankCard;
    service().add(e);
    // Only the first ten characters are compared, so any time part the backend adds to the stored
    // date is ignored.
    EXPECT_EQ(
        column(u"SELECT HappenDate FROM AccountBook WHERE AccountBookID = ?"_s, {e.id}).value(0).left(10),
        u"2026-03-01"_s);
    EXPECT_EQ(
        column(u"SELECT WaterDate FROM CashWater WHERE OriginalOrder = ?"_s, {e.order}).value(0).left(10),
        cl::ProgramClock::todayText());
    // Loading the entry back shows that the bank-card way was stored, and not only written into
    // the journal row.
    EXPECT_EQ(service().load(e.id)->way, cl::SettlementWay::BankCard);
}

TEST_P(AccountBookServiceTest, DeletingReversesTheJournalRowOnceAndKeepsTheFirst)
{
    AccountBookEntry e = newEntry(kExpenseText, "50");
    service().add(e);
    service().remove(e.id);
    // Deleting marks the entry void with "√" instead of removing its row. The journal keeps the
    // first row and gains an opposite-signed row remarked 删除日常账本.
    EXPECT_EQ(column(u"SELECT defeasance FROM AccountBook WHERE AccountBookID = ?"_s, {e.id}),
              QStringList{u"√"_s});
    EXPECT_EQ(journalRows(e.order), (QStringList{u"-50.00|0|日常账目"_s, u"50.00|0|删除日常账本"_s}));

    // A bank-card entry is reversed by bank card: no cash comes in for nothing.
    AccountBookEntry card = newEntry(kExpenseText, "50");
    card.way = cl::SettlementWay::BankCard;
    service().add(card);
    service().remove(card.id);
    EXPECT_EQ(journalRows(card.order), (QStringList{u"-50.00|1|日常账目"_s, u"50.00|1|删除日常账本"_s}));

    // A second deletion (another workstation's stale list) is refused and writes nothing.
    EXPECT_THROW(service().remove(e.id), cl::Refusal);
    // Still two rows: the refused second deletion added no third reversal.
    EXPECT_EQ(journalRows(e.order).size(), 2);
    // Nor can the voided entry be changed.
    AccountBookEntry stale = e;
    stale.amount = cl::Money::fromInt(70);
    EXPECT_THROW(service().change(stale), cl::Refusal);
    EXPECT_EQ(journalRows(e.order).size(), 2);
}

TEST_P(AccountBookServiceTest, ChangingTheAmountChangesItsJournalRowOnly)
{
    AccountBookEntry e = newEntry(kExpenseText, "50");
    service().add(e);
    AccountBookEntry other = newEntry(kIncomeText, "10");
    service().add(other);
    // A row of another kind under the same number stays as it is.
    db().execute(u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, remark) "
                 u"VALUES ('CWX', 3, ?, 99, 'x')"_s,
                 {e.order});

    e.type = kIncomeText;
    e.amount = *cl::Money::parse(u"80");
    e.way = cl::SettlementWay::BankCard;
    service().change(e);
    EXPECT_EQ(bookAmount(e.id), u"80.00"_s);
    // The changed row carries the new type's sign, 80.00 for an income, and the new way, 1. Its
    // remark is now empty, unlike the "日常账目" written on add.
    EXPECT_EQ(journalRows(e.order), QStringList{u"80.00|1|"_s});
    EXPECT_EQ(journalRows(other.order), QStringList{u"10.00|0|日常账目"_s});
    // The foreign row keeps its Cash of 99, so the change updated only this entry's own row.
    EXPECT_EQ(column(u"SELECT Cash FROM CashWater WHERE CashWaterid = 'CWX'"_s).value(0).toDouble(), 99.0);
}

TEST_P(AccountBookServiceTest, AChangeGivesAnEntryItsMissingJournalRowBack)
{
    AccountBookEntry e = newEntry(kExpenseText, "50");
    service().add(e);
    db().execute(u"DELETE FROM CashWater WHERE OriginalOrder = ?"_s, {e.order});
    e.amount = *cl::Money::parse(u"30");
    service().change(e);
    // With no row left to update, the change writes a new one, signed negative because the entry
    // is still an expense, and again with an empty remark.
    EXPECT_EQ(journalRows(e.order), QStringList{u"-30.00|0|"_s});
}

TEST_P(AccountBookServiceTest, AFailingJournalWriteStoresNothing)
{
    // From here on, every INSERT into CashWater fails, so the entry's journal row cannot be
    // written.
    refuseWrites(u"CashWater"_s, u"INSERT"_s);
    AccountBookEntry e = newEntry(kExpenseText, "50");
    try {
        service().add(e);
        FAIL() << "saved without its journal row";
    } catch (const cl::Refusal& refused) {
        // The refusal carries the journal-table error text, not a generic database message.
        EXPECT_EQ(QString::fromUtf8(refused.what()), u"写金额流水表错误!"_s);
    }
    // The id stays empty and AccountBook stays empty, so the entry row written before the failing
    // journal insert was rolled back with it. The log named 日常账本 records one failure.
    EXPECT_TRUE(e.id.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM AccountBook"_s).toInt(), 0);
    EXPECT_EQ(journalOf(u"日常账本"_s), QStringList{u"失败:异常"_s});
}

TEST_P(AccountBookServiceTest, WithoutTheEditingRightNothingIsWritten)
{
    AccountBookEntry e = newEntry(kIncomeText, "5");
    service().add(e);
    logInWithoutRights();
    AccountBookEntry another = newEntry(kIncomeText, "5");
    EXPECT_THROW(service().add(another), cl::RightRefused);
    EXPECT_THROW(service().remove(e.id), cl::RightRefused);
    // The first entry's single journal row is still there and it is still not voided. Neither the
    // refused add nor the refused removal wrote anything.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CashWater"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM AccountBook WHERE defeasance = ''"_s).toInt(), 1);
}

CL_INSTANTIATE_FOR_BACKENDS(AccountBookServiceTest);

} // namespace
