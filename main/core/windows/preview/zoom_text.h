#pragma once

#include <QString>
#include <optional>

namespace cl {

// The zoom box's text as a percentage: "150" and "150%" are 150; a text that is not a whole
// number of percent between 1 and 1000 is none (the box then says "缩放比例非法！").
std::optional<int> zoomPercentOf(const QString& text);

// The zoom box's text for a percentage: "150%".
QString zoomText(int percent);

} // namespace cl
