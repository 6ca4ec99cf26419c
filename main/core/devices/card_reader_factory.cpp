/*
 * Chooses the member-card reader from the [card] section of cl.ini in the program folder: the
 * reader kind, lower-cased and library by default, selects the library, PC/SC or emulated
 * implementation. Paths are resolved against the program folder, and an unknown kind gives nullptr
 * with a message.
 */
#include "main/core/devices/card_reader_factory.h"

#include "common/cl_ini.h"
#include "main/core/devices/emulated_card_reader.h"
#include "main/core/devices/library_card_reader.h"
#include "main/core/devices/pcsc_card_reader.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// A missing key and an empty value both fall back to the default.
QString setting(const ClIni& ini, QStringView key, const QString& fallback)
{
    const QString value = ini.file().value(u"card", key);
    return value.isEmpty() ? fallback : value;
}

QString inProgramDir(const QString& programDir, const QString& path)
{
    // A relative path is joined to the program folder and an absolute one is kept; cleanPath then
    // folds "..", so "/opt/cl" with "../x" gives "/opt/x".
    return QDir::cleanPath(QDir(programDir).filePath(path));
}

QString deckPathOf(const ClIni& ini, const QString& programDir)
{
    return inProgramDir(programDir, setting(ini, u"deck", u"data/cards.json"_s));
}

} // namespace

QString emulatedDeckPath(const QString& programDir)
{
    return deckPathOf(ClIni::load(programDir), programDir);
}

std::unique_ptr<CardReader> makeCardReader(const QString& programDir, QString* error)
{
    const ClIni ini = ClIni::load(programDir);

    // Lower-cased, so "PCSC" or "Emulated" are accepted as well.
    const QString kind = setting(ini, u"reader", u"library"_s).toLower();
    if (kind == u"library")
        return std::make_unique<LibraryCardReader>(
            inProgramDir(programDir, setting(ini, u"library", u"clini/libdcrf32.so"_s)));
    // The PC/SC reader name is passed as written, with no fallback; an empty value is passed on
    // empty.
    if (kind == u"pcsc") return std::make_unique<PcscCardReader>(ini.file().value(u"card", u"pcscreader"));
    if (kind == u"emulated") return std::make_unique<EmulatedCardReader>(deckPathOf(ini, programDir));
    if (error) *error = u"cl.ini 中 [card] reader=%1 无法识别（可用 library、pcsc 或 emulated）"_s.arg(kind);
    return nullptr;
}

} // namespace cl
