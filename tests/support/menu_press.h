#pragma once

#include <QAction>
#include <QCoreApplication>

namespace cl::test {

// Chooses a menu entry as a user does: the entry's command runs from the event loop once the
// press has returned, so it is given that turn here.
inline void chooseMenuEntry(QAction* entry)
{
    entry->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace cl::test
