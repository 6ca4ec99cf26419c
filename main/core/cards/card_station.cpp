/*
 * Holds the single reader behind two separate locks. io_ serialises every call on the device,
 * including opening, closing and withReader. ownership_ guards only the owner name that callers
 * claim and release around whole sessions.
 */
#include "main/core/cards/card_station.h"

namespace cl {

CardStation::CardStation(std::unique_ptr<CardReader> reader, QString failure, ChipLayout layout,
                         SectorSettings sectors, QString cipherKey)
    : reader_(std::move(reader))
    , failure_(std::move(failure))
    , layout_(std::move(layout))
    , sectors_(sectors)
    , cipherKey_(std::move(cipherKey))
{}

// open_ remembers a success, so later calls do not reopen the reader; a failed open is attempted
// again on the next call.
bool CardStation::open()
{
    std::lock_guard lock(io_);
    if (!reader_) return false;
    if (!open_) open_ = reader_->open();
    return open_;
}

void CardStation::close()
{
    std::lock_guard lock(io_);
    if (reader_ && open_) reader_->close();
    open_ = false;
}

QString CardStation::failureText() const
{
    std::lock_guard lock(io_);
    return reader_ ? reader_->failureText() : failure_;
}

bool CardStation::withReader(const std::function<void(CardReader&)>& use)
{
    std::lock_guard lock(io_);
    if (!reader_) return false;
    use(*reader_);
    return true;
}

// Claiming again under the same name succeeds, and releasing under any other name does nothing.
bool CardStation::claim(const QString& owner)
{
    std::lock_guard lock(ownership_);
    if (!owner_.isEmpty() && owner_ != owner) return false;
    owner_ = owner;
    return true;
}

void CardStation::release(const QString& owner)
{
    std::lock_guard lock(ownership_);
    if (owner_ == owner) owner_.clear();
}

QString CardStation::owner() const
{
    std::lock_guard lock(ownership_);
    return owner_;
}

} // namespace cl
