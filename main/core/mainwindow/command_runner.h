#pragma once

#include "main/core/mainwindow/command_catalogue.h"

namespace cl {

// Runs a command: the rights check first, then its action or its window, shown modally and
// destroyed when closed.
class CommandRunner {
public:
    enum class Outcome { Done, Refused, Unavailable, Failed };

    CommandRunner(CommandEnvironment environment, QWidget* parent = nullptr)
        : environment_(std::move(environment))
        , parent_(parent)
    {}

    Outcome run(const Command& command);

    const CommandEnvironment& environment() const { return environment_; }

private:
    CommandEnvironment environment_;
    QWidget* parent_;
};

} // namespace cl
