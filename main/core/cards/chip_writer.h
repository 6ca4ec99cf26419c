#pragma once

#include "main/core/cards/card_operation.h"

namespace cl {

// Runs a card operation on the card lying on the reader, in the middle of a service call: the
// card window in the program, a card operation on the reader in tests and in the demo shop.
class ChipWriter {
public:
    virtual ~ChipWriter() = default;
    // True when the operation completed on the card; false when it was cancelled or failed (the
    // user has been told why).
    virtual bool run(const CardRequest& request, CardImage& image) = 0;
};

// A chip writer that tries the operation on a reader a few times without a window, for the
// demo shop and tests.
class DirectChipWriter : public ChipWriter {
public:
    DirectChipWriter(CardReader& reader, const ChipLayout& layout, const SectorSettings& sectors)
        : reader_(reader)
        , layout_(layout)
        , sectors_(sectors)
    {}

    bool run(const CardRequest& request, CardImage& image) override;
    // What the last try said (a refusal, a warning), for the caller to show or test.
    const CardTick& lastTick() const { return last_; }

private:
    CardReader& reader_;
    const ChipLayout& layout_;
    const SectorSettings& sectors_;
    CardTick last_;
};

} // namespace cl
