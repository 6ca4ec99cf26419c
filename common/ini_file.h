#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace cl {

// An INI file kept line by line, so that writing it back changes only the lines that were edited:
// comments, blank lines, unknown keys, the encoding and the line endings all survive.
//
// Look-ups follow the Windows profile rules: section and key names are case-insensitive and
// trimmed, values are trimmed, and of duplicate sections or keys the first one wins. Keys above
// the first section are kept but never found.
class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Gbk };

    // Detects the encoding: a UTF-8 byte order mark, else valid UTF-8 (plain ASCII included),
    // else GBK. Never fails; lines that are not sections or keys are carried along untouched.
    static IniFile parse(const QByteArray& bytes);
    // A missing or unreadable file gives an empty UTF-8 file.
    static IniFile load(const QString& path);

    QString value(QStringView section, QStringView key, const QString& defaultValue = {}) const;
    bool contains(QStringView section, QStringView key) const;
    // Distinct names in file order, spelled as in their first occurrence.
    QStringList sections() const;
    QStringList keys(QStringView section) const;

    // Changes the first occurrence in place, else adds the key after the last key of the section,
    // else adds the section at the end. Line breaks in the value become spaces. Returns false, and
    // changes nothing, for names an INI file cannot hold (empty, a key with '=' or starting with
    // ';', '#' or '[', a section with ']').
    bool setValue(QStringView section, QStringView key, const QString& value);
    // Removes every occurrence of the key from the section; returns whether anything was removed.
    bool remove(QStringView section, QStringView key);

    QByteArray serialize() const;
    // Replaces the file atomically, creating its folder if needed. With ownerOnly the file gets
    // mode 0600 before any content is written; otherwise an existing file keeps its permissions.
    bool save(const QString& path, bool ownerOnly, QString* error = nullptr) const;

    Encoding encoding() const { return encoding_; }
    void setEncoding(Encoding encoding);

private:
    enum class Kind { Other, Section, Key };

    struct Line {
        QByteArray bytes;   // as stored in the file, without the line ending
        QString text;       // decoded bytes
        QByteArrayView end; // "\r\n", "\n", or empty for a last line without one
        Kind kind = Kind::Other;
        QString name;       // section or key name, trimmed
        QString foldedName; // name for case-insensitive matching
    };

    // Lines [header + 1, end) belong to the section whose header is at `header`.
    struct SectionRange {
        qsizetype header = 0;
        qsizetype end = 0;
    };

    static void classify(Line& line);
    Line lineFromBytes(QByteArray bytes, QByteArrayView end) const;
    QByteArray encodeText(const QString& text) const;
    void reindex();
    const SectionRange* findSection(QStringView section) const;
    qsizetype findKey(const SectionRange& range, QStringView key) const;
    void insertLine(qsizetype at, const QString& text);
    void eraseLine(qsizetype at);
    void replaceValue(Line& line, const QString& value) const;

    std::vector<Line> lines_;
    std::vector<SectionRange> sections_; // every header in file order, duplicates included
    Encoding encoding_ = Encoding::Utf8;
    QByteArrayView newLineEnd_{"\n"}; // ending for added lines: the file's first one, else "\n"
};

} // namespace cl
