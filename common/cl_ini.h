#pragma once

#include "common/connection_settings.h"
#include "common/ini_file.h"

#include <optional>

namespace cl {

// The workstation's configuration file clini/cl.ini, shared by all programs of the system.
// Unknown keys, comments and the file's own encoding survive every write.
class ClIni {
public:
    // Values a user asked an editor to remember with its "默认" box.
    enum class Remembered { Storage, Requisitioner, SalesPerson };

    static QString pathIn(const QString& programDir);
    static ClIni load(const QString& programDir);

    // The odbc section. Missing keys read "1"; a missing backend key means the database server.
    ConnectionSettings connection() const;
    void setConnection(const ConnectionSettings& settings);

    // updata_sql/version as text; empty when missing.
    QString schemaVersionText() const;
    void setSchemaVersionText(const QString& version);

    // defaultset: serial port of the wash bay and the LED sign.
    QString commPort() const;
    bool openCommPortAtStart() const;
    void setCommPort(const QString& port, bool openAtStart);
    bool showLed() const;
    QString ledValue(QStringView key) const; // Xpos, Ypos, PWidth, PHeight
    void setLedValue(QStringView key, const QString& value);
    void setShowLed(bool show);

    // Remembered editor defaults: present only when set and not empty.
    std::optional<QString> remembered(Remembered key) const;
    // Writes only when the box is ticked and the value is not empty; returns whether it wrote.
    bool remember(Remembered key, const QString& value, bool boxTicked);

    // set section of the SMS relay.
    QString relayCheck() const;   // default "False"
    int relayIdleSeconds() const; // default 3
    void setRelayIdleSeconds(int seconds);

    // Key of the older reversible password form (stored passwords, member chip cards).
    QString cipherKey() const;

    // Address of the version information that the start-up update check reads; empty: no check.
    QString updateInfoUrl() const;

    // Writes the file back; owner-only when it holds a password or the cipher key. Returns false with a
    // reason.
    bool save(QString* error = nullptr) const;

    const IniFile& file() const { return ini_; }
    IniFile& file() { return ini_; }
    QString path() const { return path_; }

private:
    QString path_;
    IniFile ini_;
};

// The card sectors of the member-card reader, from clini/section (read-only, defaults 1).
struct SectorSettings {
    int section1 = 1;
    int section2 = 1;
    int section1Backup = 1;
    int section2Backup = 1;

    static QString pathIn(const QString& programDir);
    static SectorSettings load(const QString& programDir);
};

} // namespace cl
