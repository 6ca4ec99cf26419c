/*
 * Runs one member-card operation as a series of polling tries. tryOnce finds the card, opens the
 * main sector with a key derived from its serial, and reads block 0 for the state and card number.
 * It then dispatches on the request code to a full read, a clear, a full write or a single-field
 * write. Field writes go through rewrite, which rereads the block and will not write over one
 * whose checksum fails, so other fields in the block survive. Trouble becomes a CardTick: Wait for
 * a missing card or a misread, Stopped for refusals and failed writes, and Done when the operation
 * completes.
 */
#include "main/core/cards/card_operation.h"

#include "common/cl_ini.h"
#include "main/core/devices/card_reader.h"
#include "main/core/services/refusal.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

using Field = ChipLayout::Field;
using Code = CardOperationCode;

const QString kReading = u"读卡中..."_s;
const QString kKeepCardStill = u"正在读卡，请不要移走磁卡......"_s;
const QString kMisread = u"读卡数据错误！"_s;

// A Wait tick carries only a status label and no box, so the caller simply tries again at the next
// tick.
CardTick waiting(const QString& label)
{
    return {CardTick::Outcome::Wait, label, CardTick::Box::None, {}, {}};
}

// A Stopped tick always shows the keep-the-card-still label, together with the box kind and the
// texts the caller displays.
CardTick stopped(CardTick::Box box, const QString& message, const QString& detail = {})
{
    return {CardTick::Outcome::Stopped, kKeepCardStill, box, message, detail};
}

// What a mismatching card number refuses, by operation.
QString numberMismatchText(Code code)
{
    // Codes without a text of their own fall to the default text; this includes WriteBalance when
    // restoring, and both wash writes.
    switch (code) {
    case Code::Close:
        return u"卡号不匹配，不能撤户！"_s;
    case Code::SetState:
        return u"卡号不匹配，不能更改卡状态！"_s;
    case Code::WriteValidity:
        return u"卡号不匹配，不能更改有效期！"_s;
    case Code::WriteType:
        return u"卡号不匹配，不能更改卡类型！"_s;
    case Code::WriteGrade:
        return u"卡号不匹配，不能更换会员等级！"_s;
    case Code::WritePassword:
        return u"卡号不匹配，不能更改密码！"_s;
    default:
        return u"卡号不匹配，不能消费！"_s;
    }
}

} // namespace

// The four sector numbers are copied out of the settings here, so an operation keeps the sectors
// it was made with.
CardOperation::CardOperation(CardReader& reader, const ChipLayout& layout, const SectorSettings& sectors,
                             CardRequest request)
    : reader_(reader)
    , layout_(layout)
    , mainSector_(sectors.section1)
    , secondSector_(sectors.section2)
    , mainBackup_(sectors.section1Backup)
    , secondBackup_(sectors.section2Backup)
    , request_(std::move(request))
{}

// The key is derived from serial_, so tryOnce must have found the card before any sector is
// opened. A sector must be opened before its blocks are read or written.
bool CardOperation::open(int sector)
{
    return reader_.authenticate(sector, layout_.sectorKey(serial_, sector));
}

// Blocks are numbered four to a sector; for example, block 2 of sector 3 is absolute block 14.
std::optional<QByteArray> CardOperation::read(int sector, int block)
{
    return reader_.readBlock(sector * 4 + block);
}

// Writes the bytes unchanged, so they must already carry their checksum, as withField and sealed
// produce.
CardOperation::Step CardOperation::replace(int sector, int block, const QByteArray& bytes)
{
    return reader_.writeBlock(sector * 4 + block, bytes) ? Step::Ok : Step::WriteFailed;
}

// This is a read-modify-write of one field group: the block is read, checked, patched by
// withField, resealed and written back. When `written` is given, it receives the exact bytes,
// which writeAll copies into the backup sectors.
CardOperation::Step CardOperation::rewrite(int sector, int block, Field field, const CardImage& image,
                                           QByteArray* written)
{
    // The block as it stands, so that the bytes of other fields stay as they are.
    const std::optional<QByteArray> old = read(sector, block);
    // A block that cannot be read, or whose checksum fails, is reported as Misread, and nothing is
    // written over it.
    if (!old || !chip::checksumHolds(*old)) return Step::Misread;
    const QByteArray bytes = layout_.withField(*old, field, image);
    if (written) *written = bytes;
    return replace(sector, block, bytes);
}

// A misread yields Wait so that the next tick retries. A write failure stops polling with a double
// beep and a warning, because blocks written before the failing one stay written.
CardTick CardOperation::outcomeOf(Step step) const
{
    if (step == Step::Misread) return waiting(kMisread);
    reader_.beep(5);
    reader_.beep(5);
    return stopped(CardTick::Box::Warning, u"请确认磁卡已放在读卡器上！"_s);
}

CardTick CardOperation::tryOnce(CardImage& image, const std::function<bool()>& confirmClear)
{
    const std::optional<quint32> serial = reader_.findCard();
    if (!serial) return waiting(kReading);
    serial_ = *serial;
    // A failed key check is treated like no card: the window keeps waiting rather than stopping.
    if (!open(mainSector_)) return waiting(u"验证卡失败。。。"_s);
    const std::optional<QByteArray> block0 = read(mainSector_, 0);
    if (!block0) return waiting(kReading);
    // Clear skips the checksum test, so a card whose block 0 is damaged can still be reset. Every
    // other operation waits for a clean read.
    if (request_.code != Code::Clear && !chip::checksumHolds(*block0)) return waiting(kMisread);
    CardImage onCard;
    onCard.serial = serial_;
    // The state is byte 8 and the card number is bytes 12 to 14, taken as upper-case hex text; for
    // example, byte 0x88 gives "88".
    const QString state = QString::fromLatin1(block0->mid(8, 1).toHex().toUpper());
    // A state byte outside the four known codes stops at once with a double beep, for every
    // operation including Clear.
    if (chipStateText(state).isEmpty()) {
        reader_.beep(5);
        reader_.beep(5);
        return {CardTick::Outcome::Stopped, u"此卡未授权或未开户，不能读取！"_s, CardTick::Box::None, {}, {}};
    }
    onCard.stateCode = state;
    onCard.cardNumber = QString::fromLatin1(block0->mid(12, 3).toHex().toUpper());

    CardTick done{CardTick::Outcome::Done, kKeepCardStill, CardTick::Box::None, {}, {}};
    // The success beep needs a non-silent request. For Clear it also needs an actual write, so
    // declining the question stays quiet.
    bool beep = !request_.silent;
    switch (request_.code) {
    case Code::Read: {
        std::optional<QByteArray> main1 = read(mainSector_, 1);
        std::optional<QByteArray> main2 = read(mainSector_, 2);
        // All five blocks must decode into the local copy before `image` is assigned, so a misread
        // leaves the caller's image unchanged.
        if (!main1 || !main2 || !layout_.readMain0(*block0, onCard) || !layout_.readMain1(*main1, onCard) ||
            !layout_.readMain2(*main2, onCard))
            return waiting(kMisread);
        if (!open(secondSector_)) return waiting(u"验证卡失败。。。"_s);
        std::optional<QByteArray> second0 = read(secondSector_, 0);
        std::optional<QByteArray> second1 = read(secondSector_, 1);
        if (!second0 || !second1 || !layout_.readSecond0(*second0, onCard) ||
            !layout_.readSecond1(*second1, onCard))
            return waiting(kMisread);
        image = onCard;
        break;
    }
    case Code::Clear: {
        bool wrote = false;
        const CardTick cleared = clear(confirmClear, wrote);
        if (cleared.outcome != CardTick::Outcome::Done) return cleared;
        beep = beep && wrote;
        break;
    }
    case Code::WriteAll: {
        const CardTick written = writeAll(image);
        if (written.outcome != CardTick::Outcome::Done) return written;
        // writeAll keeps the number already on the chip, and the image takes that number so the
        // caller sees which card was written.
        image.cardNumber = onCard.cardNumber; // a change of card takes the new card's number
        break;
    }
    default: {
        const CardTick written = checkAndWrite(image, onCard);
        if (written.outcome != CardTick::Outcome::Done) return written;
        break;
    }
    }
    if (beep) reader_.beep(10);
    // The serial of the card actually used is handed back with every Done result.
    image.serial = serial_;
    return done;
}

// Checks the card found against the request before any write, then writes only the block or blocks
// that the code concerns.
CardTick CardOperation::checkAndWrite(CardImage& image, const CardImage& onCard)
{
    const Code code = request_.code;
    // State rules: a restore ignores the state, a balance write needs "88", and other writes
    // accept "88" or "99", so a disabled card can still be changed or closed.
    if (request_.restoring) {
        if (onCard.cardNumber != request_.expectedCardNumber)
            return stopped(CardTick::Box::System, numberMismatchText(code));
    } else if (code == Code::WriteBalance) {
        if (onCard.stateCode != u"88"_s) return stopped(CardTick::Box::System, u"此卡不可用"_s);
        if (onCard.cardNumber != request_.expectedCardNumber)
            return stopped(CardTick::Box::System, u"电脑中卡号与实际会员卡卡号不一致，不能操作"_s);
    } else {
        if (onCard.stateCode != u"88"_s && onCard.stateCode != u"99"_s)
            return stopped(CardTick::Box::System, u"此卡为无效卡"_s);
        if (onCard.cardNumber != request_.expectedCardNumber)
            return stopped(CardTick::Box::System, numberMismatchText(code));
    }
    // The checks and writes use a copy, because Close overrides the new state; the caller's image
    // keeps its own newStateCode.
    CardImage values = image;
    if (code == Code::Close) values.newStateCode = u"0F"_s;
    try {
        // The whole image is validated, not just the field being written, so an out-of-range value
        // anywhere refuses even a password change.
        layout_.checkWritable(values);
    } catch (const Refusal& refusal) {
        return stopped(CardTick::Box::System, refusal.headline(), refusal.detail());
    }
    Step step = Step::Ok;
    switch (code) {
    case Code::Close:
    case Code::SetState:
        step = rewrite(mainSector_, 0, Field::State, values);
        break;
    case Code::WriteValidity:
        step = rewrite(mainSector_, 0, Field::ValidityEnd, values);
        break;
    case Code::WriteType:
        step = rewrite(mainSector_, 0, Field::Type, values);
        break;
    case Code::WriteGrade:
        step = rewrite(mainSector_, 0, Field::Grade, values);
        break;
    case Code::WritePassword:
        step = rewrite(mainSector_, 2, Field::Password, values);
        break;
    case Code::WriteBalance:
        step = rewrite(mainSector_, 2, Field::Balance, values);
        break;
    case Code::WriteWashTopUp:
        // With sub-mode "1" the balance goes first, and the wash block is written only if that
        // write succeeded. The second sector needs its own key.
        if (request_.subMode == u"1"_s) step = rewrite(mainSector_, 2, Field::Balance, values);
        if (step == Step::Ok)
            step = open(secondSector_) ? rewrite(secondSector_, 1, Field::WashesAndValidity, values)
                                       : Step::WriteFailed;
        break;
    case Code::WriteWashCount:
        step = open(secondSector_) ? rewrite(secondSector_, 1, Field::Washes, values) : Step::WriteFailed;
        break;
    default:
        break;
    }
    if (step != Step::Ok) return outcomeOf(step);
    return {CardTick::Outcome::Done, kKeepCardStill, CardTick::Box::None, {}, {}};
}

// Writes main blocks 0 to 2 and second blocks 0 and 1, then the same bytes into the backup
// sectors, and finally the state byte.
CardTick CardOperation::writeAll(const CardImage& image)
{
    const std::optional<QByteArray> block0 = read(mainSector_, 0);
    if (!block0 || !chip::checksumHolds(*block0)) return waiting(kMisread);
    const QString number = QString::fromLatin1(block0->mid(12, 3).toHex().toUpper());
    const QString state = QString::fromLatin1(block0->mid(8, 1).toHex().toUpper());
    // Sub-mode "kk" requires the expected number on the chip, and "hk" requires a card still in
    // state "0A".
    if (request_.subMode == u"kk"_s && number != request_.expectedCardNumber)
        return stopped(CardTick::Box::Plain, u"此卡不是原来的卡号或卡号不为"_s + request_.expectedCardNumber);
    if (request_.subMode == u"hk"_s && state != u"0A"_s)
        return stopped(CardTick::Box::System, u"此卡不是新卡!不能换卡"_s);
    try {
        layout_.checkWritable(image);
    } catch (const Refusal& refusal) {
        return stopped(CardTick::Box::System, refusal.headline(), refusal.detail());
    }
    // Block 0 keeps its prepared bytes and gains the grade, type and validity end; its state byte
    // is left untouched until the final step.
    QByteArray main0 = layout_.withField(*block0, Field::Grade, image);
    main0 = layout_.withField(main0, Field::Type, image);
    main0 = layout_.withField(main0, Field::ValidityEnd, image);
    QByteArray main1, main2, second0, second1;
    // replace is used rather than rewrite because block 0's checksum was already checked just
    // above.
    Step step = replace(mainSector_, 0, main0);
    if (step == Step::Ok) step = rewrite(mainSector_, 1, Field::NameAndAccount, image, &main1);
    if (step == Step::Ok) step = rewrite(mainSector_, 2, Field::MainData, image, &main2);
    if (step == Step::Ok && !open(secondSector_)) step = Step::WriteFailed;
    if (step == Step::Ok) step = rewrite(secondSector_, 0, Field::RegistrationAndLastUse, image, &second0);
    if (step == Step::Ok) step = rewrite(secondSector_, 1, Field::OpeningAndDeposit, image, &second1);
    // Copies of what was written, then the state byte last: a card torn before the end is never
    // taken for an issued one.
    if (step == Step::Ok && !open(mainBackup_)) step = Step::WriteFailed;
    // The backups receive exactly the bytes written to the main sectors: main0 directly, the
    // others captured through the `written` pointers.
    for (int block = 0; step == Step::Ok && block < 3; ++block)
        step = replace(mainBackup_, block, QList<QByteArray>{main0, main1, main2}[block]);
    if (step == Step::Ok && !open(secondBackup_)) step = Step::WriteFailed;
    if (step == Step::Ok) step = replace(secondBackup_, 0, second0);
    if (step == Step::Ok) step = replace(secondBackup_, 1, second1);
    // The main sector must be opened again after the backup sectors were opened. The state from
    // newStateCode then goes in through rewrite, which rereads block 0.
    if (step == Step::Ok && !open(mainSector_)) step = Step::WriteFailed;
    if (step == Step::Ok) step = rewrite(mainSector_, 0, Field::State, image);
    if (step != Step::Ok) return outcomeOf(step);
    return {CardTick::Outcome::Done, kKeepCardStill, CardTick::Box::None, {}, {}};
}

// Resets the card to the new-card state after an optional confirmation. Declining returns Done,
// writes nothing and leaves `wrote` false.
CardTick CardOperation::clear(const std::function<bool()>& confirmClear, bool& wrote)
{
    wrote = false;
    if (confirmClear && !confirmClear())
        return {CardTick::Outcome::Done, kKeepCardStill, CardTick::Box::None, {}, {}};
    // The question may have taken a while: the card is found and opened again before writing.
    if (reader_.findCard() != serial_ || !open(mainSector_)) return outcomeOf(Step::WriteFailed);
    const std::optional<QByteArray> block0 = read(mainSector_, 0);
    // Block 0 gets no checksum test here, because clearedMain0 rebuilds it over its prepared bytes
    // and reseals it.
    if (!block0) return outcomeOf(Step::WriteFailed);
    Step step = replace(mainSector_, 0, layout_.clearedMain0(*block0));
    if (step == Step::Ok) step = replace(mainSector_, 1, chip::emptyBlock());
    if (step == Step::Ok) step = replace(mainSector_, 2, chip::emptyBlock());
    if (step == Step::Ok && !open(secondSector_)) step = Step::WriteFailed;
    if (step == Step::Ok) step = replace(secondSector_, 0, chip::emptyBlock());
    // Second block 1 is not left all FF: clearedSecond1 writes a zero deposit, while the dates and
    // wash count stay FF.
    if (step == Step::Ok) step = replace(secondSector_, 1, ChipLayout::clearedSecond1());
    if (step != Step::Ok) return outcomeOf(step);
    wrote = true;
    return {CardTick::Outcome::Done, kKeepCardStill, CardTick::Box::None, {}, {}};
}

} // namespace cl
