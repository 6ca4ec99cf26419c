#pragma once

#include <QCommandLineOption>
#include <QString>
#include <optional>

class QCommandLineParser;
class QIODevice;

namespace cl {

// The administrator's password of a new database on the command line. Beside the plain
// option, which any user of the computer can read in the process list, the password can come
// from standard input or from a file; only the first line counts.
class AdminPasswordOptions {
public:
    AdminPasswordOptions();

    void addTo(QCommandLineParser& parser) const;

    struct Choice {
        std::optional<QString> password; // nullopt: none of the options was given
        QString error;                   // not empty: the options cannot be used as given
    };
    // The password the parsed options give. `standardInput` is read only when asked for.
    Choice resolve(const QCommandLineParser& parser, QIODevice& standardInput) const;

private:
    QCommandLineOption plain_;
    QCommandLineOption fromStdin_;
    QCommandLineOption fromFile_;
};

// The first line of `device`, without its line end; nullopt when nothing can be read.
std::optional<QString> readPasswordLine(QIODevice& device);

} // namespace cl
