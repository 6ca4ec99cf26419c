#pragma once

#include <QCommandLineParser>

namespace cl {

// Prints the help text and ends the process when the command line asks for it, before any
// window system is touched: "--help" works on a computer without a screen.
void showHelpWithoutDisplayIfAsked(QCommandLineParser& parser, int argc, char* argv[]);

} // namespace cl
