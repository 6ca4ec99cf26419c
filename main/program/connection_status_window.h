#pragma once

#include <QWidget>

namespace cl {

class Tdm;

// Shown after a successful start until the login window takes its place: which database the
// workstation is connected to and who administers it.
class ConnectionStatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionStatusWindow(Tdm& dm, QWidget* parent = nullptr);
};

} // namespace cl
