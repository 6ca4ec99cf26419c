/*
 * Reads an INI file into one Line per physical line, each keeping its raw bytes, decoded text,
 * ending and its kind (section header, key or other), and writes it back by joining those bytes
 * and endings. reindex rebuilds sections_ from the headers, and look-ups walk those ranges for the
 * first case-folded match. Key and section edits go through insertLine, eraseLine and
 * replaceValue, which re-encode only the touched line in the file's encoding. Any edit that shifts
 * line positions must be followed by reindex before the next look-up.
 */
#include "common/ini_file.h"

#include "common/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <iterator>

using namespace Qt::StringLiterals;

namespace cl {
namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView kLf("\n");
constexpr QByteArrayView kCrLf("\r\n");

// Trimmed and case-folded, so "Odbc " and "ODBC" name the same section or key.
QString folded(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

// A value or name must stay on its own line, or it could add sections and keys of its own.
QString withoutLineBreaks(QStringView text)
{
    QString clean = text.toString();
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    return clean;
}

// A ']' would end the header early: "[a]b]" would read back as section "a".
bool isStorableSection(QStringView name)
{
    return !name.isEmpty() && !name.contains(u']');
}

// Each refused form would read back as something else: '=' splits the name, '[' can start a
// header, and ';' or '#' start a comment.
bool isStorableKey(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'=') && !name.startsWith(u'[') && !name.startsWith(u';') &&
           !name.startsWith(u'#');
}

// Only called on key lines, whose '=' is past the first character; everything after the first '='
// is the value, so "a=b=c" gives "b=c".
QString valueOf(QStringView lineText)
{
    return lineText.sliced(lineText.indexOf(u'=') + 1).trimmed().toString();
}

void setError(QString* error, const QString& message)
{
    if (error) *error = message;
}

} // namespace

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile ini;
    QByteArrayView body(bytes);
    // encoding_ is set before any line is built, because lineFromBytes decodes with it. Empty
    // input passes the UTF-8 check and stays UTF-8.
    if (body.startsWith(kUtf8Bom)) {
        ini.encoding_ = Encoding::Utf8Bom;
        body = body.sliced(kUtf8Bom.size());
    } else if (!gbk::isValidUtf8(body)) {
        ini.encoding_ = Encoding::Gbk;
    }

    // newLineEnd_ takes the ending of the first terminated line: for "a\r\nb\n" that is CRLF. A
    // file with no line feed keeps "\n".
    bool sawLineEnd = false;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype lf = body.indexOf('\n', start);
        qsizetype stop = lf < 0 ? body.size() : lf;
        QByteArrayView end;
        if (lf >= 0) {
            end = kLf;
            // A CR counts only directly before the LF; a lone CR elsewhere stays in the line's
            // bytes.
            if (stop > start && body.at(stop - 1) == '\r') {
                --stop;
                end = kCrLf;
            }
            if (!sawLineEnd) ini.newLineEnd_ = end;
            sawLineEnd = true;
        }
        ini.lines_.push_back(ini.lineFromBytes(body.sliced(start, stop - start).toByteArray(), end));
        // A final "\n" ends the loop without adding an empty last line, so "a\n" gives one line
        // ending in LF and serializes to the same bytes.
        start = lf < 0 ? body.size() : lf + 1;
    }
    ini.reindex();
    return ini;
}

IniFile IniFile::load(const QString& path)
{
    // Only regular files: a device or a pipe could block or never end.
    QFile file(path);
    // Both failures give a default-constructed file: UTF-8, with no lines.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    return parse(file.readAll());
}

QString IniFile::value(QStringView section, QStringView key, const QString& defaultValue) const
{
    const SectionRange* range = findSection(section);
    const qsizetype at = range ? findKey(*range, key) : -1;
    return at < 0 ? defaultValue : valueOf(lines_[at].text);
}

bool IniFile::contains(QStringView section, QStringView key) const
{
    const SectionRange* range = findSection(section);
    return range && findKey(*range, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    QSet<QString> seen;
    for (const SectionRange& range : sections_) {
        const Line& header = lines_[range.header];
        if (seen.contains(header.foldedName)) continue;
        seen.insert(header.foldedName);
        names.append(header.name);
    }
    return names;
}

QStringList IniFile::keys(QStringView section) const
{
    QStringList names;
    const SectionRange* range = findSection(section);
    if (!range) return names;
    QSet<QString> seen;
    // Only the first matching section is scanned, so keys of a later duplicate section are not
    // listed, just as value() never finds them.
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key || seen.contains(line.foldedName)) continue;
        seen.insert(line.foldedName);
        names.append(line.name);
    }
    return names;
}

bool IniFile::setValue(QStringView section, QStringView key, const QString& value)
{
    // Line breaks become spaces before trimming, so "a\n" is stored as "a", and the checks below
    // see the name as it will be written.
    const QString sectionName = withoutLineBreaks(section).trimmed();
    const QString keyName = withoutLineBreaks(key).trimmed();
    if (!isStorableSection(sectionName) || !isStorableKey(keyName)) return false;
    const QString cleanValue = withoutLineBreaks(value);
    // The value keeps its own spacing; value() trims it on reading.
    const QString newLine = keyName + u'=' + cleanValue;

    const SectionRange* range = findSection(sectionName);
    if (!range) {
        // A blank line separates the new section unless the file is empty or already ends with a
        // blank line.
        if (!lines_.empty() && !QStringView(lines_.back().text).trimmed().isEmpty())
            insertLine(std::ssize(lines_), QString());
        insertLine(std::ssize(lines_), u'[' + sectionName + u']');
        insertLine(std::ssize(lines_), newLine);
        reindex();
        return true;
    }

    // Replacing in place keeps the line's kind and name, so no reindex is needed.
    if (const qsizetype at = findKey(*range, keyName); at >= 0) {
        replaceValue(lines_[at], cleanValue);
        return true;
    }

    // After the last key line, or directly after the header when there is none; comments and blank
    // lines that follow the last key stay below the new one.
    qsizetype insertAt = range->header + 1;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        if (lines_[i].kind == Kind::Key) insertAt = i + 1;
    }
    // reindex follows because sections_ holds indices that the insert has shifted.
    insertLine(insertAt, newLine);
    reindex();
    return true;
}

bool IniFile::remove(QStringView section, QStringView key)
{
    const SectionRange* range = findSection(section);
    if (!range) return false;
    const qsizetype header = range->header;
    const QString foldedKey = folded(key);
    bool removed = false;
    // Backwards, so erasing a line does not move the ones still to be visited.
    for (qsizetype i = range->end - 1; i > header; --i) {
        if (lines_[i].kind == Kind::Key && lines_[i].foldedName == foldedKey) {
            eraseLine(i);
            removed = true;
        }
    }
    if (removed) reindex();
    return removed;
}

QByteArray IniFile::serialize() const
{
    QByteArray out;
    if (encoding_ == Encoding::Utf8Bom) out += kUtf8Bom;
    for (const Line& line : lines_) {
        out += line.bytes;
        out += line.end;
    }
    return out;
}

bool IniFile::save(const QString& path, bool ownerOnly, QString* error) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, u"无法创建文件夹：%1"_s.arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    const QString shownPath = QDir::toNativeSeparators(info.absoluteFilePath());

    // QSaveFile writes to a temporary file and swaps it in on commit. Restricting that file before
    // the first byte is written keeps the content from ever being readable by others.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, u"无法写入文件：%1（%2）"_s.arg(shownPath, file.errorString()));
        return false;
    }
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        setError(error, u"无法设置文件权限：%1（%2）"_s.arg(shownPath, file.errorString()));
        // cancelWriting discards the temporary file, and the target stays as it was.
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = serialize();
    // A short write is a failure too: commit is then skipped and the old file is left untouched.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, u"无法写入文件：%1（%2）"_s.arg(shownPath, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

void IniFile::setEncoding(Encoding encoding)
{
    const bool wasGbk = encoding_ == Encoding::Gbk;
    encoding_ = encoding;
    // UTF-8 with and without the mark share their bytes; between GBK and UTF-8 every line changes.
    if (wasGbk != (encoding == Encoding::Gbk)) {
        // line.text keeps characters GBK cannot hold, so value() still returns them, while the
        // bytes to be saved carry '?'.
        for (Line& line : lines_)
            line.bytes = encodeText(line.text);
    }
}

void IniFile::classify(Line& line)
{
    line.kind = Kind::Other;
    line.name.clear();
    line.foldedName.clear();
    // Leading spaces do not matter: "  [a]" is a header and "  ; x=1" is a comment.
    const QStringView text = QStringView(line.text).trimmed();
    if (text.startsWith(u'[')) {
        // "[odbc" without its closing bracket is not a header.
        const qsizetype close = text.indexOf(u']');
        if (close < 0) return;
        line.kind = Kind::Section;
        // Text after the first ']' is ignored: "[a] ; note" is section "a".
        line.name = text.sliced(1, close - 1).trimmed().toString();
    } else if (text.startsWith(u';') || text.startsWith(u'#')) {
        return;
    } else {
        const qsizetype equals = text.indexOf(u'=');
        // A line starting with '=' has no name and stays Other, like a line without '='.
        if (equals <= 0) return;
        line.kind = Kind::Key;
        line.name = text.first(equals).trimmed().toString();
    }
    line.foldedName = line.name.toCaseFolded();
}

IniFile::Line IniFile::lineFromBytes(QByteArray bytes, QByteArrayView end) const
{
    Line line;
    line.text = encoding_ == Encoding::Gbk ? gbk::decode(bytes) : QString::fromUtf8(bytes);
    line.bytes = std::move(bytes);
    line.end = end;
    classify(line);
    return line;
}

QByteArray IniFile::encodeText(const QString& text) const
{
    return encoding_ == Encoding::Gbk ? gbk::encode(text) : text.toUtf8();
}

void IniFile::reindex()
{
    sections_.clear();
    // Each range ends at the next header; the last one runs to the end of the file. Lines above
    // the first header belong to no range.
    const qsizetype count = std::ssize(lines_);
    for (qsizetype i = 0; i < count; ++i) {
        if (lines_[i].kind != Kind::Section) continue;
        if (!sections_.empty()) sections_.back().end = i;
        sections_.push_back({i, count});
    }
}

// The pointer points into sections_ and stays valid only until the next reindex.
const IniFile::SectionRange* IniFile::findSection(QStringView section) const
{
    const QString wanted = folded(section);
    for (const SectionRange& range : sections_) {
        if (lines_[range.header].foldedName == wanted) return &range;
    }
    return nullptr;
}

qsizetype IniFile::findKey(const SectionRange& range, QStringView key) const
{
    const QString wanted = folded(key);
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key && lines_[i].foldedName == wanted) return i;
    }
    return -1;
}

void IniFile::insertLine(qsizetype at, const QString& text)
{
    // Encoded in the file's encoding and classified like a parsed line, so later look-ups find it
    // once reindexed.
    Line line = lineFromBytes(encodeText(text), newLineEnd_);
    // Only the last line can lack an ending; when appending after it, the new line takes over that role.
    if (at > 0 && lines_[at - 1].end.isEmpty()) {
        // For "a=1" with no final ending, appending "b=2" gives "a=1\nb=2", again without a final
        // ending.
        lines_[at - 1].end = newLineEnd_;
        line.end = {};
    }
    lines_.insert(lines_.begin() + at, std::move(line));
}

void IniFile::eraseLine(qsizetype at)
{
    // Erasing the last, unterminated line passes that role to the line before: "a=1\nb=2" without
    // b becomes "a=1".
    if (at > 0 && lines_[at].end.isEmpty()) lines_[at - 1].end = {};
    lines_.erase(lines_.begin() + at);
}

void IniFile::replaceValue(Line& line, const QString& value) const
{
    // Keep everything around the value: the key's spelling and the spacing on both sides.
    const qsizetype valueStart = line.text.indexOf(u'=') + 1;
    const QStringView oldValue = QStringView(line.text).sliced(valueStart);
    qsizetype leading = 0;
    while (leading < oldValue.size() && oldValue[leading].isSpace())
        ++leading;
    qsizetype trailing = 0;
    // The trailing count stops where the leading one ends, so an all-space value such as "k=   "
    // counts its spaces once, as leading.
    while (trailing < oldValue.size() - leading && oldValue[oldValue.size() - 1 - trailing].isSpace())
        ++trailing;

    // For "Key = old  " this keeps "Key = " and the two trailing spaces, giving "Key = new  ".
    QString text = line.text.first(valueStart + leading);
    text += value;
    text += oldValue.last(trailing);
    line.text = text;
    line.bytes = encodeText(text);
}

} // namespace cl
