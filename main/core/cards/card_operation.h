#pragma once

#include "main/core/cards/chip_layout.h"

#include <QString>
#include <functional>

namespace cl {

class CardReader;
struct SectorSettings;

// What the card window does with the card on the reader.
enum class CardOperationCode : int {
    Read = 0,            // the whole card image
    Close = 1,           // state "0F"
    SetState = 2,        // the image's new state ("88" or "99")
    WriteBalance = 3,    // balance, check bytes and points
    WriteValidity = 5,   // account validity end
    WriteType = 6,       // card type
    WriteGrade = 7,      // grade code
    WritePassword = 8,   // password
    Clear = 10,          // back to a new card
    WriteWashTopUp = 11, // wash count and validity end; with sub-mode "1" also the balance
    WriteWashCount = 12, // wash count
    WriteAll = 20,       // all member data and the backups: issue ("kk") and change of card ("hk")
};

struct CardRequest {
    CardOperationCode code = CardOperationCode::Read;
    QString expectedCardNumber;
    QString subMode;
    bool silent = false; // no success beep
    // Puts back what a commit that failed left on the chip: the card number is still checked, the
    // card state is not (the failed change may have been the state itself).
    bool restoring = false;
};

// The result of one try at the card.
struct CardTick {
    enum class Outcome {
        Wait,    // try again at the next tick (no card, wrong key, a misread block)
        Done,    // the operation completed: the window closes with OK
        Stopped, // polling stops and the window stays open; closing it cancels
    };
    enum class Box { None, Plain, System, Warning };

    Outcome outcome = Outcome::Wait;
    QString label; // the window's status line
    Box box = Box::None;
    QString message;
    QString detail;
};

// One card operation of the card window, without the window: each try finds the card, opens the
// sectors with their keys, checks the card's state and number, then reads or writes only the
// blocks the operation concerns. Nothing is written when a check fails.
class CardOperation {
public:
    CardOperation(CardReader& reader, const ChipLayout& layout, const SectorSettings& sectors,
                  CardRequest request);

    // One try. Reading fills `image`; writing takes its values. `confirmClear` asks whether to
    // clear the card (operation 10) and is called with the polling paused.
    CardTick tryOnce(CardImage& image, const std::function<bool()>& confirmClear = {});

    const CardRequest& request() const { return request_; }

private:
    enum class Step { Ok, Misread, WriteFailed };

    CardTick checkAndWrite(CardImage& image, const CardImage& onCard);
    CardTick writeAll(const CardImage& image);
    CardTick clear(const std::function<bool()>& confirmClear, bool& wrote);
    Step rewrite(int sector, int block, ChipLayout::Field field, const CardImage& image,
                 QByteArray* written = nullptr);
    Step replace(int sector, int block, const QByteArray& bytes);
    bool open(int sector);
    std::optional<QByteArray> read(int sector, int block);
    CardTick outcomeOf(Step step) const;

    CardReader& reader_;
    const ChipLayout& layout_;
    int mainSector_;
    int secondSector_;
    int mainBackup_;
    int secondBackup_;
    CardRequest request_;
    quint32 serial_ = 0;
};

} // namespace cl
