/*
 * Stores everyday income and expense entries together with their cash-journal rows. add, change
 * and remove each check the editing right and open one UnitOfWork. Inside it they write the
 * AccountBook row and its CashWater row through writeCashRows, add a journal line and commit. Any
 * exception leaves the work uncommitted, is journalled by journalFailure when it should be, and is
 * rethrown. check signs the amount before any write, and lockLiveEntry takes the row lock so that
 * edits of one entry run one after another. The settlement way is not stored on AccountBook; load
 * and remove read it from the entry's journal row through wayOf.
 */
#include "main/core/cash/account_book_service.h"

#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/document_number.h"
#include "main/core/services/journal.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kGoneText = u"该记录已不存在或已被删除"_s;

// After the rollback: a failed write is journalled, a refusal the user can act on is not.
void journalFailure(Database& db)
{
    // This is called only inside a catch block; the bare throw rethrows the exception being
    // handled so it can be sorted by type. A Refusal is journalled only when its text is the
    // cash-journal failure text, RightRefused is never journalled, and anything else is.
    try {
        throw;
    } catch (const Refusal& refused) {
        if (QString::fromUtf8(refused.what()) == kCashJournalFailureText)
            writeFailureJournal(db, kAccountBookJournalModule);
    } catch (const RightRefused&) {
    } catch (...) {
        writeFailureJournal(db, kAccountBookJournalModule);
    }
}

} // namespace

Money signedAmount(const QString& type, Money amount)
{
    // The magnitude is taken first, so the sign the user typed does not matter. Income of -25.00
    // is stored as 25.00, and an expense of 25.00 as -25.00. Any type other than the expense text
    // counts as income.
    const Money magnitude = amount < Money() ? -amount : amount;
    return type == kExpenseText ? -magnitude : magnitude;
}

std::optional<AccountBookEntry> AccountBookService::load(const QString& id)
{
    QSqlQuery row =
        db_.exec(u"SELECT AccountBookID, AccountBookOrder, AccountType, AccountMoney, HappenDate, remark "
                 u"FROM AccountBook WHERE AccountBookID = ?"_s,
                 {id});
    if (!row.next()) return std::nullopt;
    AccountBookEntry e;
    e.id = row.value(u"AccountBookID"_s).toString();
    e.order = row.value(u"AccountBookOrder"_s).toString();
    e.type = row.value(u"AccountType"_s).toString();
    e.amount = Money::fromSqlValue(row.value(u"AccountMoney"_s)).roundedToCents();
    // Only the first ten characters are parsed, so a stored value with a time part still reads;
    // text that cannot be parsed gives an invalid date.
    e.happenDate = QDate::fromString(row.value(u"HappenDate"_s).toString().left(10), u"yyyy-MM-dd"_s);
    e.remark = row.value(u"remark"_s).toString();
    e.way = wayOf(e.order);
    return e;
}

SettlementWay AccountBookService::wayOf(const QString& order)
{
    // The way lives only in the entry's journal row.
    const QVariant way =
        db_.scalar(u"SELECT SettlementWay FROM CashWater WHERE OriginalOrder = ? AND WaterType = ? "
                   u"AND defeasance = '' ORDER BY CashWaterid"_s,
                   {order, int(WaterType::AccountBook)});
    return way.toInt() == int(SettlementWay::BankCard) ? SettlementWay::BankCard : SettlementWay::Cash;
}

void AccountBookService::check(AccountBookEntry& entry)
{
    RightsCheck(db_, catalog_).require(kAccountBookEditKey);
    if (entry.type != kIncomeText && entry.type != kExpenseText) throw Refusal(u"请选择类型!"_s);
    if (!entry.happenDate.isValid()) throw Refusal(u"请输入日期!"_s);
    entry.amount = signedAmount(entry.type, entry.amount.roundedToCents());
}

QString AccountBookService::lockLiveEntry(const QString& id, Money* amount)
{
    // The lock clause comes from the database dialect. Only live rows, where defeasance is empty,
    // match, so a voided or missing entry raises the "gone" refusal. The amount is written only
    // when the caller passes a pointer.
    QSqlQuery row = db_.exec(u"SELECT AccountBookOrder, AccountMoney FROM AccountBook "
                             u"WHERE AccountBookID = ? AND defeasance = ''"_s +
                                 db_.dialect().rowLockClause(),
                             {id});
    if (!row.next()) throw Refusal(kGoneText);
    if (amount) *amount = Money::fromSqlValue(row.value(1)).roundedToCents();
    return row.value(0).toString();
}

void AccountBookService::add(AccountBookEntry& entry)
{
    check(entry);
    try {
        UnitOfWork work(db_);
        // The id and the document number are made inside the unit of work. entry.id and
        // entry.order are set only after the commit, so a failed add leaves the entry still marked
        // as new.
        const QString id = u"RCXF"_s + timeBasedId();
        const QString order =
            nextDocumentNumber(work, catalog_, u"AccountBook"_s, u"AccountBookOrder"_s, u"RCZ"_s);
        // The journal takes the day the money was written down, whatever day the entry is for.
        writeCashRows(kCashJournalFailureText, [&] {
            addCashEntry(db_, {WaterType::AccountBook, entry.way, entry.amount, ProgramClock::todayText(),
                               u"日常账目"_s, order});
        });
        // The amount stored here is the signed amount that check produced.
        db_.execute(
            u"INSERT INTO AccountBook (AccountBookID, AccountBookOrder, AccountType, AccountMoney, "
            u"HappenDate, remark, operatedate, operate, defeasance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
            {id, order, entry.type, entry.amount.toSqlText(), entry.happenDate.toString(u"yyyy-MM-dd"_s),
             entry.remark, ProgramClock::nowText(), CurrentOperator::name()});
        writeJournal(db_, kAccountBookJournalModule, u"增加"_s, u"增加日常账本"_s + order);
        work.commit();
        entry.id = id;
        entry.order = order;
    } catch (...) {
        journalFailure(db_);
        throw;
    }
}

void AccountBookService::change(AccountBookEntry& entry)
{
    check(entry);
    try {
        UnitOfWork work(db_);
        // The live entry is locked first, so a deleted entry is refused before anything is
        // updated; the order number is taken from the database, not from the entry.
        const QString order = lockLiveEntry(entry.id);
        writeCashRows(kCashJournalFailureText, [&] {
            const CashEntry row{WaterType::AccountBook,    entry.way, entry.amount,
                                ProgramClock::todayText(), {},        order};
            // An entry whose journal row went missing gets it back rather than staying off the books.
            if (updateCashEntry(db_, row) == 0) addCashEntry(db_, row);
        });
        db_.execute(u"UPDATE AccountBook SET AccountType = ?, AccountMoney = ?, HappenDate = ?, remark = ?, "
                    u"operatedate = ?, operate = ? WHERE AccountBookID = ?"_s,
                    {entry.type, entry.amount.toSqlText(), entry.happenDate.toString(u"yyyy-MM-dd"_s),
                     entry.remark, ProgramClock::nowText(), CurrentOperator::name(), entry.id});
        writeJournal(db_, kAccountBookJournalModule, u"修改"_s, u"修改日常账本"_s + order);
        work.commit();
        entry.order = order;
    } catch (...) {
        journalFailure(db_);
        throw;
    }
}

void AccountBookService::remove(const QString& id)
{
    RightsCheck(db_, catalog_).require(kAccountBookEditKey);
    try {
        UnitOfWork work(db_);
        // Under the row's lock: a second deletion of the same entry (another workstation, a
        // double click) finds it voided and writes no second reversal.
        Money amount;
        const QString order = lockLiveEntry(id, &amount);
        // Voiding comes before wayOf, which reads only CashWater rows, so the way is still found.
        db_.execute(u"UPDATE AccountBook SET defeasance = '√' WHERE AccountBookID = ?"_s, {id});
        // The reversal goes back the way the money came or went: a bank-card entry is not
        // undone in cash.
        const SettlementWay way = wayOf(order);
        writeCashRows(kCashJournalFailureText, [&] {
            // The reversal is the stored amount negated and dated today: removing an expense
            // stored as -40.00 writes +40.00.
            addCashEntry(db_, {WaterType::AccountBook, way, -amount, ProgramClock::todayText(),
                               u"删除日常账本"_s, order});
        });
        writeJournal(db_, kAccountBookJournalModule, u"删除"_s, u"删除日常账本"_s + order);
        work.commit();
    } catch (...) {
        journalFailure(db_);
        throw;
    }
}

} // namespace cl
