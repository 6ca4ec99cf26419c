#pragma once

#include "main/core/services/refusal.h"

#include <QString>
#include <functional>
#include <optional>

namespace cl::test {

// What a refusal said, and whether it asked for the passwords to be typed again.
struct CaughtRefusal {
    QString headline;
    QString detail;
    bool retypePasswords = false;
};

// The refusal a call was answered with; nothing when it went through. Other failures pass on.
inline std::optional<CaughtRefusal> refusalFrom(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PasswordRefusal& refusal) {
        return CaughtRefusal{refusal.headline(), refusal.detail(), true};
    } catch (const Refusal& refusal) {
        return CaughtRefusal{refusal.headline(), refusal.detail(), false};
    }
    return std::nullopt;
}

// The headline a call was refused with; empty when it went through.
inline QString refusalOf(const std::function<void()>& call)
{
    const std::optional<CaughtRefusal> refusal = refusalFrom(call);
    return refusal ? refusal->headline : QString();
}

} // namespace cl::test
