/*
 * Maps the named settings of cl.ini onto sections and keys of an IniFile kept in memory. load
 * reads clini/cl.ini under the program folder; the getters and setters only read or change that
 * copy, and nothing reaches disk until save. Getters pass a per-key fallback as the third argument
 * of value, and on/off flags are stored as the texts "1" and "0". SectorSettings reads a separate
 * file, clini/section, and never writes it.
 */
#include "common/cl_ini.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kOdbc = u"odbc"_s;
const QString kDefaultSet = u"defaultset"_s;
// The odbc fallback for missing keys; database.cpp rejects an all-digit host such as this one
// before touching the network.
const QString kUnset = u"1"_s;

// Gives each Remembered value its key in defaultset; the empty result only follows a value outside
// the enum.
QString rememberedKey(ClIni::Remembered key)
{
    switch (key) {
    case ClIni::Remembered::Storage:
        return u"storage"_s;
    case ClIni::Remembered::Requisitioner:
        return u"workername_llr"_s;
    case ClIni::Remembered::SalesPerson:
        return u"workername"_s;
    }
    return {};
}

Backend backendFromText(const QString& text)
{
    // Trimmed and lower-cased, so " SQLite3 " selects SQLite; any other text selects Postgres.
    const QString value = text.trimmed().toLower();
    return value == u"sqlite"_s || value == u"sqlite3"_s ? Backend::Sqlite : Backend::Postgres;
}

} // namespace

QString ClIni::pathIn(const QString& programDir)
{
    return QDir(programDir).filePath(u"clini/cl.ini"_s);
}

ClIni ClIni::load(const QString& programDir)
{
    ClIni ini;
    ini.path_ = pathIn(programDir);
    ini.ini_ = IniFile::load(ini.path_);
    return ini;
}

ConnectionSettings ClIni::connection() const
{
    ConnectionSettings s;
    // No "1" fallback here: a missing backend key goes through backendFromText and ends as
    // Postgres.
    s.backend = backendFromText(ini_.value(kOdbc, u"backend"_s));
    s.serverName = ini_.value(kOdbc, u"servername"_s, kUnset);
    s.userName = ini_.value(kOdbc, u"username"_s, kUnset);
    s.password = ini_.value(kOdbc, u"pwd"_s, kUnset);
    s.databaseName = ini_.value(kOdbc, u"databasename"_s, kUnset);
    // datapath reads without the "1" fallback, so a missing key lets sqliteFile choose the data
    // folder beside the programs.
    s.dataPath = ini_.value(kOdbc, u"datapath"_s);
    return s;
}

void ClIni::setConnection(const ConnectionSettings& s)
{
    // Written as SqlDialect's backend name; on reading back, connection() treats only "sqlite" and
    // "sqlite3" as SQLite.
    ini_.setValue(kOdbc, u"backend"_s, SqlDialect(s.backend).backendName());
    ini_.setValue(kOdbc, u"servername"_s, s.serverName);
    ini_.setValue(kOdbc, u"username"_s, s.userName);
    ini_.setValue(kOdbc, u"pwd"_s, s.password);
    ini_.setValue(kOdbc, u"databasename"_s, s.databaseName);
    ini_.setValue(kOdbc, u"datapath"_s, s.dataPath);
}

QString ClIni::schemaVersionText() const
{
    return ini_.value(u"updata_sql"_s, u"version"_s);
}

void ClIni::setSchemaVersionText(const QString& version)
{
    ini_.setValue(u"updata_sql"_s, u"version"_s, version);
}

QString ClIni::commPort() const
{
    return ini_.value(kDefaultSet, u"commport"_s);
}

bool ClIni::openCommPortAtStart() const
{
    // Only the exact text "1" reads as true, so "true" or " 1" read as false.
    return ini_.value(kDefaultSet, u"commport_start"_s) == u"1"_s;
}

void ClIni::setCommPort(const QString& port, bool openAtStart)
{
    ini_.setValue(kDefaultSet, u"commport"_s, port);
    ini_.setValue(kDefaultSet, u"commport_start"_s, openAtStart ? u"1"_s : u"0"_s);
}

bool ClIni::showLed() const
{
    return ini_.value(kDefaultSet, u"showLED"_s) == u"1"_s;
}

void ClIni::setShowLed(bool show)
{
    ini_.setValue(kDefaultSet, u"showLED"_s, show ? u"1"_s : u"0"_s);
}

QString ClIni::ledValue(QStringView key) const
{
    return ini_.value(kDefaultSet, key);
}

void ClIni::setLedValue(QStringView key, const QString& value)
{
    ini_.setValue(kDefaultSet, key, value);
}

std::optional<QString> ClIni::remembered(Remembered key) const
{
    const QString value = ini_.value(kDefaultSet, rememberedKey(key));
    // An empty value counts as never remembered.
    if (value.isEmpty()) return std::nullopt;
    return value;
}

bool ClIni::remember(Remembered key, const QString& value, bool boxTicked)
{
    // Whitespace-only values are refused, and the saved value is trimmed, so "  张三 " is stored as
    // "张三".
    if (!boxTicked || value.trimmed().isEmpty()) return false;
    ini_.setValue(kDefaultSet, rememberedKey(key), value.trimmed());
    return true;
}

QString ClIni::relayCheck() const
{
    return ini_.value(u"set"_s, u"check"_s, u"False"_s);
}

int ClIni::relayIdleSeconds() const
{
    bool ok = false;
    const int seconds = ini_.value(u"set"_s, u"time"_s, u"3"_s).toInt(&ok);
    // Non-numeric or negative text falls back to 3, so "abc" and "-5" both give 3, while "0" stays
    // 0.
    return ok && seconds >= 0 ? seconds : 3;
}

void ClIni::setRelayIdleSeconds(int seconds)
{
    ini_.setValue(u"set"_s, u"time"_s, QString::number(seconds));
}

QString ClIni::cipherKey() const
{
    return ini_.value(u"security"_s, u"cipherkey"_s);
}

QString ClIni::updateInfoUrl() const
{
    return ini_.value(u"update"_s, u"infourl"_s);
}

bool ClIni::save(QString* error) const
{
    // pwd is read without the "1" fallback, so a missing password does not count; a non-empty pwd
    // or cipher key sets the second argument that asks for owner-only writing.
    const bool holdsSecret = !ini_.value(kOdbc, u"pwd"_s).isEmpty() || !cipherKey().isEmpty();
    return ini_.save(path_, holdsSecret, error);
}

QString SectorSettings::pathIn(const QString& programDir)
{
    return QDir(programDir).filePath(u"clini/section"_s);
}

SectorSettings SectorSettings::load(const QString& programDir)
{
    const IniFile file = IniFile::load(pathIn(programDir));
    const auto read = [&file](const QString& key) {
        bool ok = false;
        // Each sector key falls back to "1", and non-numeric text also gives 1; negative numbers
        // are kept as they are.
        const int value = file.value(u"section"_s, key, u"1"_s).toInt(&ok);
        return ok ? value : 1;
    };
    SectorSettings s;
    s.section1 = read(u"section1"_s);
    s.section2 = read(u"section2"_s);
    s.section1Backup = read(u"section1_backup"_s);
    s.section2Backup = read(u"section2_backup"_s);
    return s;
}

} // namespace cl
