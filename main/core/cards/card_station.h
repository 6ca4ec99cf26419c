#pragma once

#include "common/cl_ini.h"
#include "main/core/cards/chip_layout.h"
#include "main/core/devices/card_reader.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace cl {

inline const QString kReaderOpenFailure = QStringLiteral("打开读卡器失败");
inline const QString kReaderOpenFailureDetail = QStringLiteral("请检查读卡器是否正确插在电脑USB口上!");

// The workstation's member-card reader with what every card operation needs: the chip layout,
// the card sectors and the cipher key of the card passwords. The reader is one device: one
// owner at a time (the card window, or the wash numbering, which holds it while it runs), and
// one call on it at a time whatever thread makes it.
class CardStation {
public:
    // `reader` null: no reader could be made (`failure` says why).
    CardStation(std::unique_ptr<CardReader> reader, QString failure, ChipLayout layout,
                SectorSettings sectors, QString cipherKey);

    // Opens the reader if it is not open; false when there is none.
    bool open();
    // Releases the reader (the program's exit steps).
    void close();
    // Why open() failed.
    QString failureText() const;

    // Runs `use` with the reader, alone on it. False (and `use` not run) when there is no reader.
    bool withReader(const std::function<void(CardReader&)>& use);

    // The reader's current owner ("" when free); claiming fails while another holds it.
    bool claim(const QString& owner);
    void release(const QString& owner);
    QString owner() const;

    const ChipLayout& layout() const { return layout_; }
    const SectorSettings& sectors() const { return sectors_; }
    const QString& cipherKey() const { return cipherKey_; }

private:
    std::unique_ptr<CardReader> reader_;
    QString failure_;
    ChipLayout layout_;
    SectorSettings sectors_;
    QString cipherKey_;
    bool open_ = false;
    mutable std::mutex io_;
    mutable std::mutex ownership_;
    QString owner_;
};

} // namespace cl
