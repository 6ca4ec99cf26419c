#pragma once

#include "common/cl_ini.h"
#include "common/schema_catalog.h"
#include "main/core/cards/blank_card.h"
#include "main/core/cards/chip_layout.h"
#include "tools/demoshop/demo_names.h"
#include "tools/demoshop/demo_shop.h"

#include <QTemporaryDir>
#include <memory>

namespace cl {
class EmulatedCardReader;
class DirectChipWriter;
} // namespace cl

namespace cl::demo {

// The shop's member cards, on emulated chips: grades, then day by day cards issued to vehicles,
// topped up, changed and closed through the card service, each chip written as the card window
// writes it. The chips live in a card deck file (the program's emulated reader reads the same
// file), or in a folder of their own that goes with the run.
class DemoCards {
public:
    // Throws std::invalid_argument without a cipher key: the passwords could not be read back.
    DemoCards(Database& db, SchemaCatalog& catalog, DemoNames& names, DemoCardSetup setup);
    ~DemoCards();

    // The grades, and cards for some of the vehicles the shop starts with; returns the cards issued.
    int makeGradesAndFirstCards();
    // One card operation each; false when there was nothing it could do.
    bool issue();
    bool topUp();
    bool change();
    bool close();

private:
    // A blank card from the box, laid on the reader.
    BlankCardSpec layBlankCard();
    // An account in one of the states (0 usable, 3 disabled) with its card laid on the reader;
    // empty when there is none.
    QString someAccount(const QString& states);

    Database& db_;
    SchemaCatalog& catalog_;
    DemoNames& names_;
    std::unique_ptr<QTemporaryDir> ownFolder_;
    QString deckPath_;
    QString cipherKey_;
    ChipLayout layout_;
    SectorSettings sectors_;
    std::unique_ptr<EmulatedCardReader> reader_;
    std::unique_ptr<DirectChipWriter> chip_;
    QStringList grades_;
};

} // namespace cl::demo
