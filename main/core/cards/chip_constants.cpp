#include "main/core/cards/chip_constants.h"

#include "common/ini_file.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// `bytes` hex bytes from the key, or the default when the value is missing or malformed.
QByteArray hexSetting(const IniFile& ini, QStringView key, const QByteArray& fallback)
{
    const QByteArray text = ini.value(u"card"_s, key).toLatin1();
    const QByteArray bytes = QByteArray::fromHex(text);
    const bool wellFormed = text.size() == fallback.size() * 2 && bytes.toHex().toUpper() == text.toUpper();
    return wellFormed ? bytes : fallback;
}

} // namespace

ChipConstants ChipConstants::load(const IniFile& clIni)
{
    ChipConstants c;
    c.keyMask = hexSetting(clIni, u"keymask", c.keyMask);
    c.keyAddend = hexSetting(clIni, u"keyaddend", c.keyAddend);
    c.checkConstants = hexSetting(clIni, u"checkconstants", c.checkConstants);
    c.passwordMask = quint8(hexSetting(clIni, u"passwordmask", QByteArray(1, char(c.passwordMask)))[0]);
    return c;
}

} // namespace cl
