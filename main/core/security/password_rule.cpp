#include "main/core/security/password_rule.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace cl {

std::optional<QString> passwordRuleViolation(const QString& password)
{
    // Characters, not UTF-16 units: a character outside the basic plane counts once.
    const qsizetype length = password.trimmed().toUcs4().size();
    if (length >= kMinPasswordLength && length <= kMaxPasswordLength) return std::nullopt;
    return u"密码须为%1到%2个字符，现在是%3个字符。"_s.arg(kMinPasswordLength)
        .arg(kMaxPasswordLength)
        .arg(length);
}

} // namespace cl
