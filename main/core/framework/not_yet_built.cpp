/*
 * Shows a button disabled, with a tooltip, for a command that has no window yet.
 */
#include "main/core/framework/not_yet_built.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

void markNotYetBuilt(QPushButton* button)
{
    button->setEnabled(false);
    button->setToolTip(u"尚未提供"_s);
}

} // namespace cl
