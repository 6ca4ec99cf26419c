#pragma once

#include <QString>

namespace cl {

// The desktop's autostart entry (XDG: $XDG_CONFIG_HOME/autostart, else ~/.config/autostart) that
// starts a program when the user logs in.
class AutostartEntry {
public:
    // `name` names the entry file; `program` is started with `arguments` (already plain words).
    AutostartEntry(QString name, QString program, QString caption);

    QString path() const;
    bool isInstalled() const;
    // Writes or removes the entry; returns false with a reason.
    bool setInstalled(bool installed, QString* error = nullptr) const;
    // The entry's text: the program path quoted as the desktop entry format asks.
    QString content() const;

private:
    QString name_;
    QString program_;
    QString caption_;
};

} // namespace cl
