/*
 * Registers three command-line options for a new database's administrator password and turns the
 * parsed options into at most one password or an error text. addTo must be called on the parser
 * before it parses. resolve then counts which options are set, refuses more than one, and takes
 * the plain value or reads the first line from standard input or a file through readPasswordLine.
 */
#include "main/core/security/password_source.h"

#include <QCommandLineParser>
#include <QFile>

using namespace Qt::StringLiterals;

namespace cl {

AdminPasswordOptions::AdminPasswordOptions()
    : plain_(u"admin-password"_s,
             u"Administrator password of a new database. Visible to every user in the process list: "
             u"prefer --admin-password-stdin or --admin-password-file."_s,
             u"password"_s)
    , fromStdin_(
          u"admin-password-stdin"_s,
          u"Read the administrator password of a new database from the first line of standard input."_s)
    , fromFile_(u"admin-password-file"_s,
                u"Read the administrator password of a new database from the first line of this file."_s,
                u"path"_s)
{}

void AdminPasswordOptions::addTo(QCommandLineParser& parser) const
{
    parser.addOptions({plain_, fromStdin_, fromFile_});
}

AdminPasswordOptions::Choice AdminPasswordOptions::resolve(const QCommandLineParser& parser,
                                                           QIODevice& standardInput) const
{
    // Each option counts once; for example, --admin-password together with --admin-password-file
    // gives 2 and the error below.
    const int given =
        int(parser.isSet(plain_)) + int(parser.isSet(fromStdin_)) + int(parser.isSet(fromFile_));
    // An empty Choice means no password and no error, so the caller goes on without one.
    if (given == 0) return {};
    if (given > 1)
        return {std::nullopt, u"give the administrator password by one of --admin-password, "
                              u"--admin-password-stdin and --admin-password-file"_s};
    if (parser.isSet(plain_)) return {parser.value(plain_), {}};
    if (parser.isSet(fromStdin_)) {
        // Standard input is read only here, when that option was chosen.
        std::optional<QString> line = readPasswordLine(standardInput);
        if (!line) return {std::nullopt, u"no administrator password on standard input"_s};
        return {line, {}};
    }
    QFile file(parser.value(fromFile_));
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, u"cannot read the administrator password file %1: %2"_s.arg(
                                  file.fileName(), file.errorString())};
    std::optional<QString> line = readPasswordLine(file);
    // A file with nothing in it gives nullopt, but a file whose first line is blank gives an empty
    // password instead.
    if (!line) return {std::nullopt, u"the administrator password file %1 is empty"_s.arg(file.fileName())};
    return {line, {}};
}

std::optional<QString> readPasswordLine(QIODevice& device)
{
    QByteArray line = device.readLine();
    if (line.isEmpty()) return std::nullopt;
    // Every trailing '\n' and '\r' is chopped, so "secret\r\n" becomes "secret"; blanks and other
    // characters stay.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The line's bytes are taken as UTF-8.
    return QString::fromUtf8(line);
}

} // namespace cl
