/*
 * Shows a frameless splash window holding the brand picture at a fixed 480 by 300 pixels.
 */
#include "main/core/windows/tfrm_wel.h"

#include "main/core/windows/brand_picture.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_wel::Tfrm_wel(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(u"欢迎窗口"_s);
    auto* picture = new QLabel;
    picture->setObjectName(u"picture"_s);
    picture->setPixmap(drawBrandPicture(QSize(480, 300)));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(picture);
    setFixedSize(480, 300);
    // When a screen is known, the window is centred on its available area.
    if (screen()) move(screen()->availableGeometry().center() - rect().center());
}

} // namespace cl
