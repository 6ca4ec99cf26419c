#pragma once

#include <QString>
#include <stdexcept>
#include <utility>
#include <variant>

namespace cl {

// Why a template, a prepared report or an output could not be used. `line` and `column` (from 1)
// point into the template text when the fault is there; 0 when there is no position.
struct ReportError {
    QString reason;
    int line = 0;
    int column = 0;

    // "模板第 3 行第 7 列：Unclosed section "qry_frp1"" or the reason alone.
    QString toString() const;
};

// A value or the error that stopped it; what the loaders and writers of reports return.
template <typename T> class ReportResult {
public:
    ReportResult(T value)
        : state_(std::move(value))
    {}
    ReportResult(ReportError error)
        : state_(std::move(error))
    {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return valueOrThrow(); }
    T&& value() && { return std::move(const_cast<T&>(valueOrThrow())); }
    const ReportError& error() const
    {
        static const ReportError none;
        return ok() ? none : std::get<ReportError>(state_);
    }

private:
    const T& valueOrThrow() const
    {
        if (!ok()) throw std::logic_error("ReportResult holds an error, not a value");
        return std::get<T>(state_);
    }

    std::variant<T, ReportError> state_;
};

} // namespace cl
