/*
 * Stores an emulated card deck as JSON. load() reads onReader, writesBeforeTear and a cards array
 * in which each card has a serial and 64 blocks of 32 hex digits; one malformed card rejects the
 * whole file. save() writes the same shape back through QSaveFile, in upper-case hex. setTrailer()
 * fills a sector's trailer block, and indexOf() finds a card by its serial.
 */
#include "main/core/devices/emulated_card_deck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Always returns false, so callers can write "return fail(...)"; the message is stored only when a
// pointer is given.
bool fail(QString* error, const QString& why)
{
    if (error) *error = why;
    return false;
}

} // namespace

// The trailer is the last of the sector's four blocks: sector 2 gives block 11. Only the first six
// bytes of the key are used.
void EmulatedCard::setTrailer(int sector, const QByteArray& keyA)
{
    // Key A, the transport access bits FF0780 with their user byte, key B all FF.
    blocks[sector * 4 + 3] = keyA.left(6) + QByteArray::fromHex("FF078069") + QByteArray(6, char(0xFF));
}

// A linear search that returns the first card with this serial, or -1 when none has it.
int EmulatedCardDeck::indexOf(quint32 serial) const
{
    for (int i = 0; i < int(cards.size()); ++i)
        if (cards[i].serial == serial) return i;
    return -1;
}

std::optional<EmulatedCardDeck> EmulatedCardDeck::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, u"无法打开模拟卡文件 %1：%2"_s.arg(path, file.errorString()));
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!json.isObject()) {
        fail(error, u"模拟卡文件 %1 格式错误：%2"_s.arg(path, parse.errorString()));
        return std::nullopt;
    }
    const QJsonObject root = json.object();
    EmulatedCardDeck deck;
    // A missing value gives -1: no card on the reader, and no tear. onReader is not range-checked
    // here; cardOnReader() checks it on use.
    deck.onReader = root.value(u"onReader"_s).toInt(-1);
    deck.writesBeforeTear = root.value(u"writesBeforeTear"_s).toInt(-1);
    // A missing or empty cards array gives an empty deck, which is accepted.
    for (const QJsonValue& value : root.value(u"cards"_s).toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonArray blocks = object.value(u"blocks"_s).toArray();
        // A missing serial reads as -1 and is refused, as is anything above 4294967295, the
        // largest 32-bit value.
        const qint64 serial = object.value(u"serial"_s).toInteger(-1);
        if (serial < 0 || serial > 0xFFFFFFFFLL || blocks.size() != EmulatedCard::kBlocks) {
            fail(error, u"模拟卡文件 %1 中的卡不完整"_s.arg(path));
            return std::nullopt;
        }
        EmulatedCard card;
        card.serial = quint32(serial);
        for (int i = 0; i < EmulatedCard::kBlocks; ++i) {
            const QByteArray hex = blocks[i].toString().toLatin1();
            const QByteArray bytes = QByteArray::fromHex(hex);
            // Each block must be exactly 32 hex digits (16 bytes). The round trip through fromHex
            // rejects characters that fromHex would skip, and the upper-case comparison accepts
            // either case.
            if (hex.size() != 32 || bytes.toHex().toUpper() != hex.toUpper()) {
                fail(error, u"模拟卡文件 %1 中的卡不完整"_s.arg(path));
                return std::nullopt;
            }
            card.blocks[i] = bytes;
        }
        deck.cards.push_back(std::move(card));
    }
    return deck;
}

bool EmulatedCardDeck::save(const QString& path, QString* error) const
{
    QJsonArray list;
    for (const EmulatedCard& card : cards) {
        QJsonArray blocks;
        for (const QByteArray& block : card.blocks)
            blocks.append(QString::fromLatin1(block.toHex().toUpper()));
        list.append(QJsonObject{{u"serial"_s, qint64(card.serial)}, {u"blocks"_s, blocks}});
    }
    const QJsonObject root{
        {u"onReader"_s, onReader}, {u"writesBeforeTear"_s, writesBeforeTear}, {u"cards"_s, list}};
    // Written whole or not at all: a torn file would lose every card of the deck.
    QSaveFile file(path);
    // File errors are passed on as Qt's own error text.
    if (!file.open(QIODevice::WriteOnly)) return fail(error, file.errorString());
    file.write(QJsonDocument(root).toJson());
    if (!file.commit()) return fail(error, file.errorString());
    return true;
}

} // namespace cl
