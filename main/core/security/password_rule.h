#pragma once

#include <QString>
#include <optional>

namespace cl {

// The one rule for every operator password, wherever it is set (first start, the connection
// setup program, one's own password change): counted after trimming, in characters, at least
// kMinPasswordLength and at most kMaxPasswordLength. Nothing is ever cut to fit.
inline constexpr int kMinPasswordLength = 6;
inline constexpr int kMaxPasswordLength = 64;

// Why `password` cannot be used, as the user is told; nullopt when it can.
std::optional<QString> passwordRuleViolation(const QString& password);

} // namespace cl
