#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cl {

// The message boxes of the small database programs (connection setup, backup, restore, setup
// wizard); tests record instead of blocking.
struct Prompter {
    std::function<void(const QString& caption, const QString& text)> inform;
    std::function<void(const QString& caption, const QString& text)> warn;
    std::function<bool(const QString& caption, const QString& question)> ask; // true: OK / Yes

    // Message boxes over `parent`.
    static Prompter standard(QWidget* parent);
};

} // namespace cl
