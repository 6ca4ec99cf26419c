/*
 * Keeps member card accounts in the ClubCard table in step with the card chip. Each write
 * operation checks rights and opens a UnitOfWork. It then locks and re-reads the account row
 * through lockLive, or locks the whole table for an issue, and writes account, cash and journal
 * rows. Only after that does it run the ChipWriter and commit through commitOrPutBack, which tries
 * to put the chip's previous contents back if the commit throws. A chip run that returns false
 * makes the call return false or nullopt with the unit of work uncommitted; refusals pass through
 * untouched, and any other exception is recorded with writeFailureJournal before it is rethrown.
 */
#include "main/core/cards/card_account_service.h"

#include "common/gbk.h"
#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/cards/card_grade_service.h"
#include "main/core/cards/chip_writer.h"
#include "main/core/security/password_cipher.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/date_columns.h"
#include "main/core/services/document_number.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/journal.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Format for the date columns written by an issue and by the validity change.
const QString kDate = u"yyyy-MM-dd"_s;

// Maps an account state to the two-character state code the chip carries: Usable gives "88",
// Closed gives "0F", and every other state gives "99". checkFindable and accountForTopUp compare
// card codes against these.
QString stateCodeOf(CardState state)
{
    switch (state) {
    case CardState::Usable:
        return u"88"_s;
    case CardState::Closed:
        return u"0F"_s;
    default:
        return u"99"_s;
    }
}

// Journal text naming the holder and the card number, shared by top-up, replacement and the change
// operations.
QString cardText(const CardAccount& a)
{
    return u"客户名称"_s + a.holderName + u"卡号："_s + a.cardNumber;
}

// Builds the body of an SQL IN list from the enum's integer values, so two states become their two
// numbers joined by a comma. The result is pasted into the query text, so it only ever holds enum
// integers.
QString statesList(std::initializer_list<CardState> states)
{
    QStringList codes;
    for (CardState s : states)
        codes << QString::number(int(s));
    return codes.join(u',');
}

} // namespace

// The chip type code is the type's position in the fixed list with "0" in front, so the third
// entry gives "02". A type text that is not in the list gives an empty string, which callers treat
// as an illegal type; imageOf puts "FF" in its place.
QString chipTypeCode(const QString& typeText)
{
    const QStringList types{u"储值"_s, u"打折"_s, u"积分"_s, u"洗车"_s};
    const qsizetype at = types.indexOf(typeText);
    return at < 0 ? QString() : u"0"_s + QString::number(at);
}

CardAccountService::CardAccountService(Database& db, SchemaCatalog& catalog, const ChipLayout& layout,
                                       QString cipherKey)
    : db_(db)
    , catalog_(catalog)
    , layout_(layout)
    , cipherKey_(std::move(cipherKey))
{}

// Every commit in this class goes through here, including the one inside commitOrPutBack.
void CardAccountService::commit(UnitOfWork& work)
{
    work.commit();
}

// Reads one account together with its vehicle's holder name and registration; the outer join
// leaves those two empty when the account has no vehicle row. The account text is bound as a
// 64-bit integer, so non-numeric text becomes 0. Returns nullopt when no row matches.
std::optional<CardAccount> CardAccountService::load(const QString& account)
{
    QSqlQuery row = db_.exec(
        u"SELECT c.Account, c.CardNo, c.OriginalCardID, c.cararchiveid, c.CardGradeID, c.CardType, c.State, "
        u"c.balance, c.OpenCardMoney, c.Integral, c.Foregift, c.OpenDate, c.EndDate, c.EndDateCheck, c.pwd, "
        u"c.WashingNumber, c.WashingPeriodOfValidity, a.clientname, a.carcode "
        u"FROM ClubCard c LEFT OUTER JOIN cararchive a ON c.cararchiveid = a.cararchiveid "
        u"WHERE c.Account = ?"_s,
        {account.toLongLong()});
    if (!row.next()) return std::nullopt;
    CardAccount a;
    a.account = row.value(u"Account"_s).toString();
    a.cardNumber = row.value(u"CardNo"_s).toString();
    a.serialText = row.value(u"OriginalCardID"_s).toString();
    a.vehicleId = row.value(u"cararchiveid"_s).toString();
    a.gradeId = row.value(u"CardGradeID"_s).toString();
    a.typeText = row.value(u"CardType"_s).toString();
    a.state = CardState(row.value(u"State"_s).toInt());
    // Money columns are cut to cents as they are read, so later sums and the chip image work on
    // two decimals.
    a.balance = Money::fromSqlValue(row.value(u"balance"_s)).roundedToCents();
    a.openingBalance = Money::fromSqlValue(row.value(u"OpenCardMoney"_s)).roundedToCents();
    a.points = qRound(row.value(u"Integral"_s).toDouble());
    // The deposit is kept in whole units: it is rounded to zero decimals and the scaled units are
    // divided by kScale, so 50.40 becomes 50.
    a.deposit = Money::fromSqlValue(row.value(u"Foregift"_s)).rounded(0).units() / Money::kScale;
    a.openDate = dateOf(row.value(u"OpenDate"_s));
    a.endDate = dateOf(row.value(u"EndDate"_s));
    a.hasEndDate = row.value(u"EndDateCheck"_s).toInt() == 1;
    a.passwordCipher = row.value(u"pwd"_s).toString().trimmed();
    a.washes = row.value(u"WashingNumber"_s).toInt();
    // A missing or invalid wash validity date leaves washEnd at its default instead of storing an
    // invalid date.
    if (const QDate washEnd = dateOf(row.value(u"WashingPeriodOfValidity"_s)); washEnd.isValid())
        a.washEnd = washEnd;
    a.holderName = row.value(u"clientname"_s).toString();
    a.registration = row.value(u"carcode"_s).toString();
    return a;
}

std::optional<CardAccount> CardAccountService::accountOf(const CardImage& card,
                                                         std::initializer_list<CardState> states)
{
    // An empty account on the card can match nothing, so no query is run.
    if (card.account.isEmpty()) return std::nullopt;
    // A replaced card still says its old account: only the card now on record opens it.
    const QVariant found =
        db_.scalar(u"SELECT Account FROM ClubCard WHERE Account = ? AND CardNo = ? AND State IN ("_s +
                       statesList(states) + u")"_s,
                   {card.account.toLongLong(), card.cardNumber});
    // The match only proves account, number and state; load then reads the full row.
    return found.isValid() ? load(found.toString()) : std::nullopt;
}

// Locks the account row with the dialect's row-lock clause inside the caller's unit of work, so
// the lock lasts until that unit commits or rolls back.
CardAccount CardAccountService::lockLive(const QString& account, std::initializer_list<CardState> states)
{
    // Under the row's lock: what another workstation changed meanwhile is read, never overwritten.
    QSqlQuery row = db_.exec(u"SELECT Account FROM ClubCard WHERE Account = ? AND State IN ("_s +
                                 statesList(states) + u")"_s + db_.dialect().rowLockClause(),
                             {account.toLongLong()});
    // Also refuses when the account exists but its state is not one of the allowed states.
    if (!row.next()) throw Refusal(u"此卡不存在或不是可用卡"_s);
    // The locking query is finished before load issues its own query.
    row.finish();
    return *load(account);
}

// Passwords are stored encrypted as the password followed by the cipher key. Decrypting and
// cutting the key's length off the end gives the password: "123456" with an eight-character key
// decrypts to 14 characters, of which the first 6 are kept. A failed decryption gives an empty
// password.
QString CardAccountService::decipheredPassword(const QString& cipher) const
{
    const std::optional<QString> text = decryptCipher(cipher, cipherKey_);
    return text ? text->left(text->size() - cipherKey_.size()) : QString();
}

// Builds the chip image from the account row. Grade fields stay at their defaults when the grade
// no longer loads, and an unknown type text becomes "FF".
CardImage CardAccountService::imageOf(const CardAccount& a)
{
    CardImage image;
    image.cardNumber = a.cardNumber;
    image.serial = a.serialText.toUInt();
    if (const std::optional<CardGrade> grade = CardGradeService(db_, catalog_).load(a.gradeId)) {
        image.gradeCode = grade->code;
        image.gradeName = grade->name;
        image.itemDiscountHundredths = CardGrade::hundredths(grade->itemDiscount);
        image.goodsDiscountHundredths = CardGrade::hundredths(grade->goodsDiscount);
    }
    image.typeCode = chipTypeCode(a.typeText);
    if (image.typeCode.isEmpty()) image.typeCode = u"FF"_s;
    if (a.endDate.isValid()) image.validityEnd = a.endDate;
    image.hasValidity = a.hasEndDate;
    image.holderName = a.holderName;
    image.account = a.account;
    image.balance = a.balance;
    image.points = a.points;
    image.password = decipheredPassword(a.passwordCipher);
    image.registration = a.registration;
    if (a.openDate.isValid()) image.openingDate = a.openDate;
    image.deposit = a.deposit;
    image.washes = a.washes;
    image.washValidityEnd = a.washEnd;
    image.stateCode = stateCodeOf(a.state);
    // The new state equals the current one, so a write that is not a state change leaves the
    // chip's state as it was.
    image.newStateCode = image.stateCode;
    return image;
}

// Commits the unit of work. If the commit throws, it runs the put-back request with the old image
// and refuses with a message saying whether the chip was restored, keeping the original failure as
// the detail. A null chip is never restored.
void CardAccountService::commitOrPutBack(UnitOfWork& work, ChipWriter* chip, const CardRequest& back,
                                         const CardImage& old)
{
    try {
        commit(work);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        // run takes a mutable image, so a copy is passed and old stays unchanged.
        CardImage restored = old;
        const bool putBack = chip && chip->run(back, restored);
        throw Refusal(putBack ? u"保存失败！会员卡已恢复为原来的内容"_s
                              : u"保存失败！会员卡与电脑中的记录不一致，请重新读卡后再操作"_s,
                      failure.headline + u'\n' + failure.detail);
    }
}

// Rows in state 2, which closing writes, do not count, so a closed account's card number can be
// issued again.
bool CardAccountService::cardNumberInUse(const QString& cardNumber)
{
    return db_.scalar(u"SELECT 1 FROM ClubCard WHERE CardNo = ? AND State <> 2"_s, {cardNumber}).isValid();
}

// The card must show state code "0A", and its number must not belong to an open account.
void CardAccountService::checkNewCard(const CardImage& card)
{
    if (card.stateCode != u"0A"_s)
        throw Refusal(u"此卡不是新卡!不能开户"_s, u"如是旧卡要重新开户请先清除卡内容"_s);
    if (cardNumberInUse(card.cardNumber)) throw Refusal(u"此卡号在数据库已存在,不能再次开户"_s);
}

// The chip must say usable, and the account on record must also be usable with the same card
// number.
CardAccount CardAccountService::accountForTopUp(const CardImage& card)
{
    if (card.stateCode != u"88"_s) throw Refusal(u"此卡不是可用卡，不能充值！"_s);
    const std::optional<CardAccount> account = accountOf(card, {CardState::Usable});
    if (!account) throw Refusal(u"此卡不存在或不可用！"_s);
    return *account;
}

void CardAccountService::checkFindable(const CardImage& card)
{
    if (card.stateCode != u"88"_s && card.stateCode != u"99"_s)
        throw Refusal(u"此卡不是有效卡!不能查询"_s, u"此卡为新卡、撤户卡或是其它无效卡，不能查询"_s);
}

// Runs every check of issueImage and discards the image, so a caller can validate an issue before
// any card is written.
void CardAccountService::checkIssue(const CardIssue& issue)
{
    issueImage(issue);
}

void CardAccountService::requireCipherKey() const
{
    // Without it the card password would be stored as nothing and never checked again.
    if (cipherKey_.isEmpty())
        throw Refusal(u"会员卡密码无法加密"_s, u"cl.ini 的 [security] 中没有 cipherkey"_s);
}

// Checks run in a fixed order and the first failure is thrown: cipher key, required fields,
// matching passwords, six-character length, known type, then an existing grade.
CardImage CardAccountService::issueImage(const CardIssue& issue)
{
    requireCipherKey();
    if (issue.cardNumber.isEmpty() || issue.gradeId.isEmpty() || issue.typeText.isEmpty() ||
        issue.registration.trimmed().isEmpty())
        throw Refusal(u"红色标注为必填项,请填写完整!"_s);
    if (issue.password != issue.passwordAgain) throw PasswordRefusal(u"两次输入密码不相同,请重新输入!"_s);
    if (issue.password.size() != 6) throw PasswordRefusal(u"密码必须为6位!"_s, u"会员卡密码只能是6位数字"_s);
    if (chipTypeCode(issue.typeText).isEmpty()) throw Refusal(u"会员卡类型非法"_s);
    const std::optional<CardGrade> grade = CardGradeService(db_, catalog_).load(issue.gradeId);
    if (!grade) throw Refusal(u"红色标注为必填项,请填写完整!"_s);

    CardImage image;
    image.cardNumber = issue.cardNumber;
    image.serial = issue.serial;
    image.gradeCode = grade->code;
    image.itemDiscountHundredths = CardGrade::hundredths(grade->itemDiscount);
    image.goodsDiscountHundredths = CardGrade::hundredths(grade->goodsDiscount);
    image.typeCode = chipTypeCode(issue.typeText);
    image.openingDate = issue.openDate;
    image.validityEnd = issue.endDate;
    image.hasValidity = issue.hasEndDate;
    image.registration = issue.registration.trimmed();
    image.holderName = issue.holderName.trimmed();
    // The opening balance includes the gift: paying 100.00 with a 20.00 gift puts 120.00 on both
    // the card and the account.
    image.balance = issue.openingAmount.roundedToCents() + issue.gift.roundedToCents();
    image.deposit = issue.deposit;
    image.password = issue.password;
    image.points = 0;
    image.newStateCode = u"88"_s;
    // Every field must fit its bytes on the chip before anything is written.
    layout_.checkWritable(image);
    return image;
}

std::optional<IssuedCard> CardAccountService::issue(const CardIssue& issue, ChipWriter& chip)
{
    RightsCheck(db_, catalog_).require(kClubCardEditKey);
    CardImage image = issueImage(issue);
    const Money opening = image.balance;

    try {
        UnitOfWork work(db_);
        // Locking the whole table stops two workstations from both passing the number check, or
        // drawing the same account, before either commits.
        work.lockTableExclusive(catalog_.relation(u"ClubCard"));
        if (cardNumberInUse(issue.cardNumber)) throw Refusal(u"此卡号在数据库已存在,不能再次开户"_s);
        // The account number is the issue time with two random digits: drawn again on a collision.
        QString account;
        // At most 20 draws are made; if all of them collide, the issue is refused.
        for (int attempt = 0; attempt < 20 && account.isEmpty(); ++attempt) {
            const QString drawn = shortTimeBasedId(2);
            if (!db_.scalar(u"SELECT 1 FROM ClubCard WHERE Account = ?"_s, {drawn.toLongLong()}).isValid())
                account = drawn;
        }
        if (account.isEmpty()) throw Refusal(u"帐号生成失败，请稍后再试"_s);
        image.account = account;
        // The opening order number is drawn inside the same unit of work and ties the account row
        // and both cash rows together.
        const QString order = nextDocumentNumber(work, catalog_, u"ClubCard"_s, u"OpenCardOrder"_s, u"BHY"_s);
        // Integral and State are written as the literal 0. The password is stored encrypted
        // together with the key, and OpenCardMoney and balance both get the opening total
        // including the gift.
        db_.execute(
            u"INSERT INTO ClubCard (Account, OriginalCardID, CardNo, cararchiveid, CardGradeID, CardType, "
            u"OpenDate, "
            u"EndDate, EndDateCheck, OpenCardMoney, Integral, pwd, balance, Foregift, State, remark, "
            u"operate, "
            u"operatedate, OpenCardOrder, defeasance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?, ?, ?, ?, '')"_s,
            {account.toLongLong(), QString::number(issue.serial), issue.cardNumber, issue.vehicleId,
             issue.gradeId, issue.typeText, issue.openDate.toString(kDate), issue.endDate.toString(kDate),
             issue.hasEndDate ? 1 : 0, opening.toSqlText(),
             encryptCipherFixedStart(issue.password + cipherKey_, cipherKey_), opening.toSqlText(),
             Money::fromInt(issue.deposit).toSqlText(), issue.remark, CurrentOperator::name(),
             ProgramClock::nowText(), order});
        // Only the paid opening amount and the deposit become cash rows; the gift does not. In the
        // 100.00 plus 20.00 example, 100.00 is recorded as cash.
        writeCashRows(kCardCashFailureText, [&] {
            addCashEntry(db_, {WaterType::CardOpening, issue.way, issue.openingAmount.roundedToCents(),
                               ProgramClock::todayText(), issue.remark, order});
            addCashEntry(db_, {WaterType::Deposit, issue.way, Money::fromInt(issue.deposit),
                               ProgramClock::todayText(), issue.remark, order});
        });
        writeJournal(db_, u"办卡"_s, u"新卡开户"_s,
                     u"客户名称"_s + image.holderName + u"卡号："_s + issue.cardNumber);
        work.noticeAfterCommit(QString(notice::kChangeOpenCard));
        // The chip is written after all rows but before the commit; a false result returns nullopt
        // with the unit of work uncommitted.
        if (!chip.run({CardOperationCode::WriteAll, issue.cardNumber, u"kk"_s, false, false}, image))
            return std::nullopt;
        // If the commit then fails, the card is set back to the new state "0A" so it can be issued
        // again.
        CardImage blank = image;
        blank.newStateCode = u"0A"_s;
        commitOrPutBack(work, &chip, {CardOperationCode::SetState, issue.cardNumber, {}, true, true}, blank);
        return IssuedCard{account, order, opening};
    } catch (const Refusal&) {
        throw;
    } catch (...) {
        writeFailureJournal(db_, u"办卡"_s);
        throw;
    }
}

// Both amounts are rounded to cents, and the new balance comes from the locked row: 100.00 before,
// with 50.00 paid and 10.00 given, gives 160.00.
std::optional<CardTopUp> CardAccountService::topUp(const QString& account, Money paid, Money given,
                                                   SettlementWay way, ChipWriter& chip)
{
    RightsCheck(db_, catalog_).require(kCardSaveEditKey);
    paid = paid.roundedToCents();
    given = given.roundedToCents();
    try {
        UnitOfWork work(db_);
        const CardAccount before = lockLive(account, {CardState::Usable});
        CardImage image = imageOf(before);
        const CardImage old = image;
        image.balance = before.balance + paid + given;
        // The chip's balance field must be able to hold the result; otherwise nothing is written.
        if (!chip::encodeBalance(image.balance))
            throw Refusal(u"卡内余额超出范围"_s, u"卡内余额只能在-799999.99元到799999.99元之间!"_s);
        const QString order = nextDocumentNumber(work, catalog_, u"CardSave"_s, u"saveorder"_s, u"CZD"_s);
        // The top-up row keeps the balance before, the paid and given amounts and the balance
        // after, all under one order number.
        db_.execute(
            u"INSERT INTO CardSave (cardsaveid, saveorder, account, originalmoney, savemoney, givemoney, "
            u"balance, defeasance, operatedate, operate) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?)"_s,
            {u"KH"_s + timeBasedId(), order, before.account, before.balance.toSqlText(), paid.toSqlText(),
             given.toSqlText(), image.balance.toSqlText(), ProgramClock::nowText(), CurrentOperator::name()});
        db_.execute(u"UPDATE ClubCard SET balance = ? WHERE Account = ?"_s,
                    {image.balance.toSqlText(), before.account.toLongLong()});
        // Only the paid amount becomes a cash row; the given amount is not cash.
        writeCashRows(kCardCashFailureText, [&] {
            addCashEntry(db_,
                         {WaterType::TopUp, way, paid, ProgramClock::todayText(), u"会员卡充值"_s, order});
        });
        writeJournal(db_, u"会员卡充值"_s, u"充值"_s,
                     cardText(before) + u"充值"_s + paid.toString(2) + u"赠送"_s + given.toString(2));
        work.noticeAfterCommit(QString(notice::kChangeOpenCard));
        // If the chip write fails, the call returns nullopt with no commit. If the commit fails,
        // the old balance is written back to the chip.
        if (!chip.run({CardOperationCode::WriteBalance, before.cardNumber, {}, false, false}, image))
            return std::nullopt;
        commitOrPutBack(work, &chip, {CardOperationCode::WriteBalance, before.cardNumber, {}, true, true},
                        old);
        return CardTopUp{order, before.balance, image.balance};
    } catch (const Refusal&) {
        throw;
    } catch (...) {
        writeFailureJournal(db_, u"会员卡充值"_s);
        throw;
    }
}

// Unlike the other operations, the chip is written first. The request names no card number, and
// the new card's number and serial are taken from the image after the run.
bool CardAccountService::replaceCard(const QString& account, ChipWriter& chip)
{
    RightsCheck(db_, catalog_).require(kCardChangeEditKey);
    const QString module = u"换卡"_s;
    try {
        UnitOfWork work(db_);
        // Disabled accounts can be moved to a new card as well as usable ones.
        const CardAccount before = lockLive(account, {CardState::Usable, CardState::Disabled});
        CardImage image = imageOf(before);
        image.lastConsumption = QByteArray(5, char(0xFF));
        if (!chip.run({CardOperationCode::WriteAll, {}, u"hk"_s, false, false}, image)) return false;
        // The new card is written; from here on a refusal or failure makes it new again.
        CardImage blank = image;
        blank.newStateCode = u"0A"_s;
        const CardRequest back{CardOperationCode::SetState, image.cardNumber, {}, true, true};
        // If the number already belongs to an open account, the new card is set back to new and
        // the call refuses before any row changes.
        if (cardNumberInUse(image.cardNumber)) {
            CardImage restored = blank;
            chip.run(back, restored);
            throw Refusal(u"此卡号在数据库已存在,不能换卡"_s);
        }
        // Only the serial and the number change; the old card still holds the account, but
        // accountOf no longer matches it.
        db_.execute(u"UPDATE ClubCard SET OriginalCardID = ?, CardNo = ? WHERE Account = ?"_s,
                    {QString::number(image.serial), image.cardNumber, account.toLongLong()});
        writeJournal(db_, module, u"信息变更"_s, cardText(before) + u"换为"_s + image.cardNumber);
        work.noticeAfterCommit(QString(notice::kChangeOpenCard));
        commitOrPutBack(work, &chip, back, blank);
        return true;
    } catch (const Refusal&) {
        throw;
    } catch (...) {
        writeFailureJournal(db_, module);
        throw;
    }
}

// Applies one kind of change to the row and to the matching field on the chip. module names the
// change for the journal and stays empty until the switch sets it, so a failure while locking
// writes no failure journal.
bool CardAccountService::change(const QString& account, const CardChange& change, ChipWriter* chip)
{
    RightsCheck(db_, catalog_).require(kCardChangeEditKey);
    using Kind = CardChange::Kind;
    QString module;
    try {
        UnitOfWork work(db_);
        const CardAccount before = lockLive(account, {CardState::Usable, CardState::Disabled});
        const CardImage old = imageOf(before);
        CardImage image = old;
        // Starts as a Read request; each case sets the write code it needs.
        CardRequest request{CardOperationCode::Read, before.cardNumber, {}, false, false};
        switch (change.kind) {
        case Kind::Validity:
            module = u"更改有效期"_s;
            image.validityEnd = change.endDate;
            image.hasValidity = change.hasEndDate;
            request.code = CardOperationCode::WriteValidity;
            db_.execute(u"UPDATE ClubCard SET EndDate = ?, EndDateCheck = ? WHERE Account = ?"_s,
                        {change.endDate.toString(kDate), change.hasEndDate ? 1 : 0, account.toLongLong()});
            break;
        case Kind::Type:
            module = u"更改卡类型"_s;
            image.typeCode = chipTypeCode(change.typeText);
            if (image.typeCode.isEmpty()) throw Refusal(u"会员卡类型非法"_s);
            request.code = CardOperationCode::WriteType;
            db_.execute(u"UPDATE ClubCard SET CardType = ? WHERE Account = ?"_s,
                        {change.typeText, account.toLongLong()});
            break;
        case Kind::Grade: {
            module = u"更换会员等级"_s;
            const std::optional<CardGrade> grade = CardGradeService(db_, catalog_).load(change.gradeId);
            if (!grade) throw Refusal(u"请选择会员等级"_s);
            image.gradeCode = grade->code;
            request.code = CardOperationCode::WriteGrade;
            db_.execute(u"UPDATE ClubCard SET CardGradeID = ? WHERE Account = ?"_s,
                        {change.gradeId, account.toLongLong()});
            break;
        }
        case Kind::State:
            module = u"更改卡状态"_s;
            // The chip code follows the row's state: usable gives "88", and Disabled gives "99".
            image.newStateCode = change.usable ? u"88"_s : u"99"_s;
            request.code = CardOperationCode::SetState;
            db_.execute(u"UPDATE ClubCard SET State = ? WHERE Account = ?"_s,
                        {int(change.usable ? CardState::Usable : CardState::Disabled), account.toLongLong()});
            break;
        case Kind::Password:
            module = u"更改卡密码"_s;
            requireCipherKey();
            image.password = change.password;
            // The new password must fit its chip field before the row is changed.
            layout_.checkWritable(image);
            request.code = CardOperationCode::WritePassword;
            db_.execute(u"UPDATE ClubCard SET pwd = ? WHERE Account = ?"_s,
                        {encryptCipher(change.password + cipherKey_, cipherKey_), account.toLongLong()});
            break;
        // Closing sets State to 2 and records the returned amounts as negatives. A deposit of 50
        // and a balance of 30.00 give ReturnForegift -50 and ReturnBalance -30.00, plus two
        // negative cash rows, both Deposit water paid in cash.
        case Kind::Close: {
            module = u"撤户"_s;
            request.code = CardOperationCode::Close;
            const QString order = nextDocumentNumber(work, catalog_, u"Repeal"_s, u"RepealOrder"_s, u"CHD"_s);
            const Money deposit = Money::fromInt(before.deposit);
            db_.execute(u"UPDATE ClubCard SET State = 2 WHERE Account = ?"_s, {account.toLongLong()});
            db_.execute(u"INSERT INTO Repeal (RepealId, RepealOrder, account, cardNo, Foregift, balance, "
                        u"ReturnForegift, "
                        u"ReturnBalance, operatedate, operate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        {u"CH"_s + timeBasedId(), order, before.account, before.cardNumber,
                         deposit.toSqlText(), before.balance.toSqlText(), (-deposit).toSqlText(),
                         (-before.balance).toSqlText(), ProgramClock::nowText(), CurrentOperator::name()});
            writeCashRows(kCardCashFailureText, [&] {
                addCashEntry(db_, {WaterType::Deposit, SettlementWay::Cash, -deposit,
                                   ProgramClock::todayText(), u"退押金"_s, order});
                addCashEntry(db_, {WaterType::Deposit, SettlementWay::Cash, -before.balance,
                                   ProgramClock::todayText(), u"退余额"_s, order});
            });
            break;
        }
        }
        writeJournal(db_, module, u"信息变更"_s, cardText(before));
        work.noticeAfterCommit(QString(notice::kChangeOpenCard));
        // Without a chip the rows are committed at once, and no put-back is possible.
        if (!chip) {
            commit(work);
            return true;
        }
        if (!chip->run(request, image)) return false;
        // What the chip said before: the same field written back, or the old state.
        CardRequest back = request;
        back.silent = back.restoring = true;
        // Closing is undone by a state write, which puts back the state code old held before
        // closing.
        if (change.kind == Kind::Close) back.code = CardOperationCode::SetState;
        commitOrPutBack(work, chip, back, old);
        return true;
    } catch (const Refusal&) {
        throw;
    } catch (const RightRefused&) {
        throw;
    } catch (...) {
        if (!module.isEmpty()) writeFailureJournal(db_, module);
        throw;
    }
}

} // namespace cl
