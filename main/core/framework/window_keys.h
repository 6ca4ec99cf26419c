#pragma once

#include <QKeySequence>
#include <QObject>
#include <QShortcut>
#include <functional>

class QWidget;

namespace cl {

// Binds a key (F2, F3, F4, F5) to an action anywhere in `window`. A window has one owner per key:
// Qt fires no shortcut that two owners share, so a second binding of the same key in the same
// window throws std::logic_error at once instead of leaving the key dead.
QShortcut* bindWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> action);

} // namespace cl
