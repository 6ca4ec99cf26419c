#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace cl {

// Shown when an amount cannot be read as a number.
inline constexpr QStringView kInvalidAmountText = u"无效的数值字符串";

// An amount written in Chinese capital digits, as printed on receipts and settlement forms,
// e.g. "10500" → "壹万零伍佰", "1,234.5" → "壹仟貳佰叁拾肆.伍".
//
// The text is read exactly (no floating point), so any number of digits is handled: commas
// are dropped, blanks around the text ignored, a leading "+" accepted, and leading zeros of the
// integer part and trailing zeros of the fraction removed. Decimal digits follow a "." one by
// one; an integer part of 0 writes nothing, so 0 gives the empty text and 0.5 gives ".伍".
// A negative amount is written as "负" followed by the capitals of its absolute value (-0 is 0).
//
// std::nullopt when the text is not a plain decimal number (letters, exponents, several
// points or signs, no digit at all); callers show kInvalidAmountText.
std::optional<QString> amountInChineseCapitals(QStringView amount);

} // namespace cl
