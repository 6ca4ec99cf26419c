/*
 * Builds the emulated card that blank-card preparation leaves: a key per sector derived from the
 * serial, emptied data blocks, then the main and second sectors' first values.
 */
#include "main/core/cards/blank_card.h"

#include "main/core/cards/chip_layout.h"

namespace cl {

EmulatedCard blankCard(const BlankCardSpec& spec, const ChipLayout& layout, int mainSector, int secondSector)
{
    EmulatedCard card;
    card.serial = spec.serial;
    for (int sector = 0; sector < 16; ++sector)
        card.setTrailer(sector, layout.sectorKey(spec.serial, sector));
    for (int block = 0; block < EmulatedCard::kBlocks; ++block)
        if (block % 4 != 3 && block != 0) card.blocks[block] = chip::emptyBlock();
    // Written after the clearing loop so it overwrites the emptied block; main sector 2 gives
    // block 8.
    card.blocks[mainSector * 4] = ChipLayout::blankMain0(spec.cardNumber, spec.developerCode,
                                                         spec.customerCode, spec.authorisationDate);
    card.blocks[secondSector * 4 + 1] = ChipLayout::clearedSecond1();
    return card;
}

} // namespace cl
