#pragma once

#include <QString>
#include <stdexcept>

namespace cl {

// A command refused for a reason the user can act on (a required field empty, a name taken, a
// document settled meanwhile): what() is the message box's headline, detail() its second line.
// Services throw it before or instead of writing, so nothing of the command was stored; windows
// show it as any other failure and keep what the user typed.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& headline, QString detail = {})
        : std::runtime_error(headline.toStdString())
        , detail_(std::move(detail))
    {}

    QString headline() const { return QString::fromStdString(what()); }
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

// A refusal after which the passwords typed must be entered again (a wrong or mismatched one).
class PasswordRefusal : public Refusal {
public:
    using Refusal::Refusal;
};

} // namespace cl
