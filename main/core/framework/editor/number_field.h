#pragma once

#include "main/core/framework/form_context.h"

#include <QString>

class QLineEdit;
class QObject;
class QValidator;

namespace cl {

// Whether a number field takes negative numbers (quantities and payments of returns).
enum class NumberSign { NotNegative, Signed };

// The texts a number of at most `decimals` places may be typed as: nothing, or digits with an
// optional point and a leading minus when signed; "-" and "." alone are incomplete, letters are
// refused.
QValidator* numberValidator(int decimals, NumberSign sign, QObject* parent);

// Makes `box` a number field: right-aligned, refusing as it is typed what is not a number of its
// decimals and sign. Leaving it (Tab, a click elsewhere) while its text is incomplete tells the
// reason in the context's message box; an empty field is left to the window's own checks.
void makeNumberField(QLineEdit* box, int decimals, NumberSign sign, const FormContext& context);

} // namespace cl
