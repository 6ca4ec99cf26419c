#include "main/core/cards/chip_writer.h"

namespace cl {

bool DirectChipWriter::run(const CardRequest& request, CardImage& image)
{
    CardOperation operation(reader_, layout_, sectors_, request);
    // A card being laid on the reader may misread once; a few tries, never a person's wait.
    for (int attempt = 0; attempt < 3; ++attempt) {
        last_ = operation.tryOnce(image, [] { return true; });
        if (last_.outcome != CardTick::Outcome::Wait) break;
    }
    return last_.outcome == CardTick::Outcome::Done;
}

} // namespace cl
