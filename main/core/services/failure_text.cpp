/*
 * Turns any exception that abandoned a command into the headline and detail of a message box, by
 * rethrowing it and matching it against known types: database errors keep their own message and
 * detail, the program's refusals their text, and the rest become an abandoned operation with the
 * exception's reason.
 */
#include "main/core/services/failure_text.h"

#include "common/db_error.h"
#include "main/core/services/document_number.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

FailureText describeFailure(std::exception_ptr failure)
{
    const auto reason = [](const std::exception& e) { return QString::fromUtf8(e.what()); };
    // Handlers are tried in the order written, so a type listed earlier wins over any base class
    // listed after it; the last two catch whatever none of the others matched.
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        return {e.message(), e.detail()};
    } catch (const RightRefused& e) {
        return {reason(e), {}};
    } catch (const DocumentNumbersExhausted& e) {
        return {reason(e), {}};
    } catch (const Refusal& e) {
        return {e.headline(), e.detail()};
    } catch (const std::overflow_error& e) {
        return {u"数值超出允许范围，本次操作已取消"_s, reason(e)};
    } catch (const std::bad_alloc&) {
        return {u"内存不足，本次操作已取消"_s, {}};
    } catch (const std::invalid_argument& e) {
        return {u"数据无效，本次操作已取消"_s, reason(e)};
    } catch (const std::exception& e) {
        return {u"程序错误，本次操作已取消"_s, reason(e)};
    } catch (...) {
        return {u"程序错误，本次操作已取消"_s, u"未知错误"_s};
    }
}

} // namespace cl
