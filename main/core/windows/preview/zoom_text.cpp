/*
 * Turns zoom box text into a percent and back: ' 150 % ' is trimmed, loses '%' and is trimmed
 * again to give 150, while '0%', '1001' and '1.5' give none.
 */
#include "main/core/windows/preview/zoom_text.h"

using namespace Qt::StringLiterals;

namespace cl {

std::optional<int> zoomPercentOf(const QString& text)
{
    QString number = text.trimmed();
    if (number.endsWith(u'%')) number.chop(1);
    bool ok = false;
    const int percent = number.trimmed().toInt(&ok);
    if (!ok || percent < 1 || percent > 1000) return std::nullopt;
    return percent;
}

QString zoomText(int percent)
{
    return QString::number(percent) + u'%';
}

} // namespace cl
