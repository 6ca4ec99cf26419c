/*
 * Supports template loading and rendering with three scans of a template's text: turning a byte
 * offset in its UTF-8 form into a line and character column, refusing tag kinds the format leaves
 * out, and finding the page meta element. findUnsupportedTag reports through errorAt, so its
 * errors give positions the same way.
 */
#include "main/core/printing/template_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cl::template_text {

ReportError errorAt(const std::string& utf8, std::size_t byteOffset, const QString& reason)
{
    byteOffset = std::min(byteOffset, utf8.size());
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < byteOffset; ++i) {
        if (utf8[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // The column counts characters, not bytes: for a line "价{{…" the tag sits at byte 3, the
    // decoded prefix is one character long, and the column is 2.
    const QString before =
        QString::fromUtf8(utf8.data() + lineStart, static_cast<qsizetype>(byteOffset - lineStart));
    return ReportError{reason, line, static_cast<int>(before.size()) + 1};
}

std::optional<ReportError> findUnsupportedTag(const std::string& utf8)
{
    // Walks the tags as the parser does: from "{{" to the next "}}".
    std::size_t at = utf8.find("{{");
    while (at != std::string::npos) {
        const char kind = at + 2 < utf8.size() ? utf8[at + 2] : '\0';
        if (kind == '{' || kind == '&')
            return errorAt(utf8, at, u"不支持原样输出的标记 {{{ }}} 或 {{& }}：数值一律转义"_s);
        if (kind == '>') return errorAt(utf8, at, u"不支持引用其它模板的标记 {{> }}"_s);
        if (kind == '=') return errorAt(utf8, at, u"不支持更换标记符号 {{= =}}"_s);
        const std::size_t end = utf8.find("}}", at + 2);
        if (end == std::string::npos) return std::nullopt; // the parser reports the open tag
        at = utf8.find("{{", end + 2);
    }
    return std::nullopt;
}

std::optional<PageMeta> findPageMeta(const QString& text)
{
    // Static so the pattern compiles once; only the first matching element counts, and its content
    // cannot hold either quote character.
    static const QRegularExpression meta(
        uR"(<meta\s+name\s*=\s*["']page["']\s+content\s*=\s*["']([^"']*)["']\s*/?>)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto match = meta.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return PageMeta{match.captured(1), match.capturedStart()};
}

} // namespace cl::template_text
