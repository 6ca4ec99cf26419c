#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace cl::test {

// The controls of a window that a screen reader or UI automation could not find by name: inputs
// without an accessible name or a label that is their buddy, and buttons without text or name.
// Parts of a compound input (the line edit inside a combo box or date box) count as the input.
inline QStringList unnamedControls(const QWidget& window)
{
    // A label names its buddy for screen readers only when both stand in the same parent.
    QList<const QWidget*> labelled;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() && label->buddy()->parentWidget() == label->parentWidget())
            labelled << label->buddy();
    const auto isInput = [](const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
    };
    QStringList unnamed;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->parentWidget() && isInput(w->parentWidget())) continue;
        if (qobject_cast<const QAbstractItemView*>(w) && w->parentWidget() &&
            qobject_cast<const QComboBox*>(w->parentWidget()->parentWidget()))
            continue; // a combo box's popup list
        const QString who = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        if (isInput(w) && w->accessibleName().isEmpty() && !labelled.contains(w)) unnamed << who;
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            if (button->text().isEmpty() && button->accessibleName().isEmpty()) unnamed << who;
    }
    return unnamed;
}

} // namespace cl::test
