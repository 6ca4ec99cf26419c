#pragma once

#include <QPixmap>

namespace cl {

// The picture of the welcome and about windows, drawn by the program (no image file needed).
QPixmap drawBrandPicture(const QSize& size);

} // namespace cl
