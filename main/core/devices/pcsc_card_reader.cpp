#include "main/core/devices/pcsc_card_reader.h"

#include "main/core/devices/mifare_apdus.h"

#include <QStringList>
#include <array>
#include <winscard.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString errorText(LONG result)
{
    return QString::fromLocal8Bit(pcsc_stringify_error(result));
}

bool validAddress(int address)
{
    return address >= 0 && address < 64;
}

// The names in the double-zero-terminated list SCardListReaders fills.
QStringList namesIn(const QByteArray& list)
{
    QStringList names;
    for (const QByteArray& name : list.split('\0'))
        if (!name.isEmpty()) names.append(QString::fromLocal8Bit(name));
    return names;
}

} // namespace

struct PcscCardReader::Session {
    SCARDCONTEXT context = 0;
    bool hasCard = false;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    // A card that refused a key stops answering until it is selected again.
    bool keyRefused = false;
};

PcscCardReader::PcscCardReader(QString readerName)
    : wanted_(std::move(readerName))
{}

PcscCardReader::~PcscCardReader()
{
    close();
}

bool PcscCardReader::open()
{
    close();
    auto session = std::make_unique<Session>();
    const LONG result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &session->context);
    if (result != SCARD_S_SUCCESS) {
        failure_ = u"无法连接智能卡服务（PC/SC）：%1"_s.arg(errorText(result));
        return false;
    }
    session_ = std::move(session);
    if (!chooseReader()) {
        close();
        return false;
    }
    failure_.clear();
    return true;
}

bool PcscCardReader::chooseReader()
{
    DWORD size = 0;
    LONG result = SCardListReaders(session_->context, nullptr, nullptr, &size);
    QByteArray list;
    if (result == SCARD_S_SUCCESS && size > 0) {
        list.resize(qsizetype(size));
        result = SCardListReaders(session_->context, nullptr, list.data(), &size);
        list.truncate(qsizetype(qMin<DWORD>(size, DWORD(list.size()))));
    }
    if (result != SCARD_S_SUCCESS && result != SCARD_E_NO_READERS_AVAILABLE) {
        failure_ = u"无法列出读卡器：%1"_s.arg(errorText(result));
        return false;
    }
    const QStringList names = result == SCARD_S_SUCCESS ? namesIn(list) : QStringList();
    if (names.isEmpty()) {
        failure_ = u"没有找到读卡器"_s;
        return false;
    }
    if (wanted_.isEmpty()) {
        readerInUse_ = names.first();
        return true;
    }
    // Services number a reader after its name ("… 00 00"), and the number follows the plugging
    // order: the beginning of the name is enough.
    for (const QString& name : names)
        if (name == wanted_ || name.startsWith(wanted_)) {
            readerInUse_ = name;
            return true;
        }
    failure_ = u"没有找到读卡器\"%1\"（有：%2）"_s.arg(wanted_, names.join(u"、"_s));
    return false;
}

void PcscCardReader::close()
{
    if (!session_) return;
    disconnectCard(false);
    SCardReleaseContext(session_->context);
    session_.reset();
    readerInUse_.clear();
}

void PcscCardReader::disconnectCard(bool resetCard)
{
    if (!session_ || !session_->hasCard) return;
    SCardDisconnect(session_->card, resetCard ? SCARD_RESET_CARD : SCARD_LEAVE_CARD);
    session_->hasCard = false;
}

bool PcscCardReader::connectCard()
{
    // A new session with the card; a reset selects it again after a refused key. Only then: a
    // reset sent to a card that has left can leave the reader's driver unable to see the next.
    disconnectCard(session_->keyRefused);
    session_->keyRefused = false;
    const QByteArray name = readerInUse_.toLocal8Bit();
    LONG result = SCardConnect(session_->context, name.constData(), SCARD_SHARE_SHARED,
                               SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &session_->card, &session_->protocol);
    if (result == SCARD_E_NO_SERVICE || result == SCARD_E_INVALID_HANDLE) {
        // The service restarted: a new context, and the reader looked up again.
        SCardReleaseContext(session_->context);
        result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &session_->context);
        if (result == SCARD_S_SUCCESS && chooseReader()) {
            const QByteArray again = readerInUse_.toLocal8Bit();
            result =
                SCardConnect(session_->context, again.constData(), SCARD_SHARE_SHARED,
                             SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &session_->card, &session_->protocol);
        }
    }
    if (result != SCARD_S_SUCCESS) {
        failure_ = result == SCARD_E_NO_SMARTCARD || result == SCARD_W_REMOVED_CARD
                       ? u"读卡器上没有卡"_s
                       : u"无法连接读卡器上的卡：%1"_s.arg(errorText(result));
        return false;
    }
    session_->hasCard = true;
    return true;
}

std::optional<QByteArray> PcscCardReader::transmit(const QByteArray& apdu)
{
    if (!session_ || !session_->hasCard) return std::nullopt;
    const SCARD_IO_REQUEST* pci = session_->protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
    std::array<unsigned char, 258> response{};
    DWORD length = response.size();
    const LONG result =
        SCardTransmit(session_->card, pci, reinterpret_cast<const unsigned char*>(apdu.constData()),
                      DWORD(apdu.size()), nullptr, response.data(), &length);
    if (result != SCARD_S_SUCCESS) {
        // Removed, reset by another program, or the service gone: this session is over.
        failure_ = u"与卡通讯失败：%1"_s.arg(errorText(result));
        disconnectCard(false);
        return std::nullopt;
    }
    if (length < 2) {
        // Not even a status word: the card left the field in the middle of the command.
        failure_ = u"卡没有回答，可能已离开读卡器"_s;
        disconnectCard(false);
        return std::nullopt;
    }
    if (length > response.size()) length = response.size();
    return QByteArray(reinterpret_cast<const char*>(response.data()), qsizetype(length));
}

std::optional<quint32> PcscCardReader::findCard()
{
    if (!session_ || !connectCard()) return std::nullopt;
    const std::optional<QByteArray> answer = transmit(mifare_apdu::getUid());
    if (!answer) return std::nullopt;
    const std::optional<quint32> serial = mifare_apdu::serialOf(*answer);
    if (!serial) {
        failure_ = u"读卡器对卡号的回答不对：%1"_s.arg(QString::fromLatin1(answer->toHex(' ')));
        disconnectCard(false);
    }
    return serial;
}

bool PcscCardReader::authenticate(int sector, const QByteArray& keyA)
{
    if (sector < 0 || sector > 15 || keyA.size() != 6) return false;
    const std::optional<QByteArray> loaded = transmit(mifare_apdu::loadKey(keyA));
    if (!loaded || !mifare_apdu::succeeded(*loaded)) {
        if (loaded) failure_ = u"读卡器没有接受密钥"_s;
        return false;
    }
    const std::optional<QByteArray> opened = transmit(mifare_apdu::authenticate(sector * 4));
    if (!opened || !mifare_apdu::succeeded(*opened)) {
        if (opened) {
            failure_ = u"第 %1 扇区验证失败"_s.arg(sector);
            session_->keyRefused = true;
        }
        return false;
    }
    return true;
}

std::optional<QByteArray> PcscCardReader::readBlock(int address)
{
    if (!validAddress(address)) return std::nullopt;
    const std::optional<QByteArray> answer = transmit(mifare_apdu::readBinary(address));
    if (!answer) return std::nullopt;
    std::optional<QByteArray> block = mifare_apdu::blockOf(*answer);
    if (!block)
        failure_ = u"读块 %1 的回答不对：%2"_s.arg(address).arg(QString::fromLatin1(answer->toHex(' ')));
    return block;
}

bool PcscCardReader::writeBlock(int address, const QByteArray& bytes)
{
    if (!validAddress(address) || bytes.size() != 16) return false;
    const std::optional<QByteArray> answer = transmit(mifare_apdu::updateBinary(address, bytes));
    if (!answer) return false;
    if (!mifare_apdu::succeeded(*answer)) {
        failure_ = u"写块 %1 失败：%2"_s.arg(address).arg(QString::fromLatin1(answer->toHex(' ')));
        return false;
    }
    return true;
}

void PcscCardReader::beep(int units)
{
    // The buzzer is driven by commands of each reader maker's own (escape commands); PC/SC
    // readers beep by themselves when they see a card.
    Q_UNUSED(units);
}

} // namespace cl
