/*
 * Scans every QShortcut anywhere below `window`, ignoring widget-context ones that fire only with
 * their widget focused. It then adds a shortcut owned by the window, with the window as the
 * action's connection context.
 */
#include "main/core/framework/window_keys.h"

#include <QWidget>
#include <stdexcept>

namespace cl {

QShortcut* bindWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> action)
{
    for (const QShortcut* bound : window->findChildren<QShortcut*>())
        if (bound->key() == key && bound->context() != Qt::WidgetShortcut)
            throw std::logic_error("the key " + key.toString().toStdString() +
                                   " has an owner in this window");
    auto* shortcut = new QShortcut(key, window);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    return shortcut;
}

} // namespace cl
