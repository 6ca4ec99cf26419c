/*
 * Reads the [update] section of an INI text into UpdateInfo and compares its version with the
 * running one.
 */
#include "main/core/update/update_info.h"

#include "common/ini_file.h"

using namespace Qt::StringLiterals;

namespace cl {

std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& bytes)
{
    const IniFile file = IniFile::parse(bytes);
    bool ok = false;
    UpdateInfo info;
    info.version = file.value(u"update"_s, u"version"_s).toInt(&ok);
    // A missing, non-numeric, zero or negative version means the text is not version information
    // at all.
    if (!ok || info.version <= 0) return std::nullopt;
    // The page is kept only when it parses strictly and uses http or https; otherwise downloadPage
    // stays empty and the offer is shown as text only.
    const QUrl page(file.value(u"update"_s, u"url"_s), QUrl::StrictMode);
    // Only a web page may be opened from it; other schemes could start local programs.
    if (page.isValid() && (page.scheme() == u"https"_s || page.scheme() == u"http"_s))
        info.downloadPage = page;
    info.notes = file.value(u"update"_s, u"notes"_s);
    return info;
}

std::optional<UpdateInfo> newerVersion(const QByteArray& bytes, int runningVersion)
{
    std::optional<UpdateInfo> info = parseUpdateInfo(bytes);
    // Equal versions offer nothing: running 90 against a file saying 90 gives nullopt, while 91
    // gives the info.
    if (!info || info->version <= runningVersion) return std::nullopt;
    return info;
}

} // namespace cl
