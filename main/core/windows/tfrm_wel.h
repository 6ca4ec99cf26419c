#pragma once

#include <QDialog>

namespace cl {

// "欢迎窗口": the picture shown, centred on the screen, while the program starts.
class Tfrm_wel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wel(QWidget* parent = nullptr);
};

} // namespace cl
