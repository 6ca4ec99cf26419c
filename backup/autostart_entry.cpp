/*
 * Manages a per-user desktop autostart file that starts a program with --minimised when the user
 * logs in. path() finds the file under XDG_CONFIG_HOME, or ~/.config when that is unset, and
 * content() renders the entry text with the program quoted. setInstalled() either removes that
 * file or writes content() through QSaveFile, so an old entry is replaced only by a complete new
 * one.
 */
#include "backup/autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Inside double quotes the desktop entry format reserves '"', '`', '$' and '\'; the value itself
// then escapes '\' once more.
QString quotedExec(const QString& program)
{
    QString inner;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') inner += u'\\';
        inner += c;
    }
    inner.replace(u"\\"_s, u"\\\\"_s);
    return u'"' + inner + u'"';
}

} // namespace

AutostartEntry::AutostartEntry(QString name, QString program, QString caption)
    : name_(std::move(name))
    , program_(std::move(program))
    , caption_(std::move(caption))
{}

QString AutostartEntry::path() const
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::home().filePath(u".config"_s);
    return QDir(config).filePath(u"autostart/"_s + name_ + u".desktop"_s);
}

bool AutostartEntry::isInstalled() const
{
    return QFileInfo::exists(path());
}

QString AutostartEntry::content() const
{
    return u"[Desktop Entry]\nType=Application\nName=%1\nExec=%2 --minimised\nTerminal=false\n"
           u"X-GNOME-Autostart-enabled=true\n"_s.arg(caption_, quotedExec(program_));
}

bool AutostartEntry::setInstalled(bool installed, QString* error) const
{
    const QString file = path();
    if (!installed) {
        // Removing an entry that is already absent counts as success, so uninstalling twice
        // reports no error.
        if (!QFileInfo::exists(file) || QFile::remove(file)) return true;
        if (error) *error = u"无法删除自启动项：%1"_s.arg(file);
        return false;
    }
    // mkpath's result is not checked here; a folder that could not be made shows up as the open
    // failure below.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(content().toUtf8()) < 0 || !out.commit()) {
        if (error) *error = u"无法写入自启动项：%1（%2）"_s.arg(file, out.errorString());
        return false;
    }
    return true;
}

} // namespace cl
