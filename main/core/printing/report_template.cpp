/*
 * Reads a report template from text or from a UTF-8 file and checks it before accepting it:
 * unsupported tags first, then the mustache parser, then the page meta element. Each failure
 * becomes an error with a template position where one is known. writeFile saves the whole text
 * back through a save file.
 */
#include "main/core/printing/report_template.h"

#include "main/core/printing/template_text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <kainjow/mustache.hpp>
#include <regex>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Templates are small forms; anything this large is not one.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

// The parser reports "<reason> at <byte offset>"; the offset becomes a line and column.
ReportError parserError(const std::string& utf8, const std::string& message)
{
    // Only a message ending in " at <digits>" gets a position; any other message is returned as
    // the reason alone.
    static const std::regex trailingOffset(R"(^(.*) at (\d+)$)");
    std::smatch match;
    if (std::regex_match(message, match, trailingOffset))
        return template_text::errorAt(utf8, std::stoull(match[2].str()),
                                      QString::fromStdString(match[1].str()));
    return ReportError{QString::fromStdString(message)};
}

} // namespace

ReportResult<ReportTemplate> ReportTemplate::fromText(const QString& text)
{
    // The tag check and the parser work on this UTF-8 copy, so any offset they report counts bytes
    // in it.
    const std::string utf8 = text.toStdString();
    if (auto unsupported = template_text::findUnsupportedTag(utf8)) return *unsupported;
    const kainjow::mustache::mustache parsed(utf8);
    if (!parsed.is_valid()) return parserError(utf8, parsed.error_message());

    PageSetup setup;
    // Without a page meta element, PageSetup's defaults apply.
    if (const auto meta = template_text::findPageMeta(text)) {
        auto read = PageSetup::fromText(meta->content);
        if (!read) {
            // The meta offset counts QString units. Encoding the text before it as UTF-8 gives the
            // byte offset that errorAt takes; e.g. each Chinese character before the meta counts
            // as 3 bytes.
            const std::string before = text.left(meta->offset).toStdString();
            return template_text::errorAt(utf8, before.size(), read.error().reason);
        }
        setup = read.value();
    }
    return ReportTemplate(text, setup);
}

ReportResult<ReportTemplate> ReportTemplate::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReportError{u"打不开报表模板 %1：%2"_s.arg(path, file.errorString())};
    // Checked before readAll, so a huge file is never read into memory.
    if (file.size() > kMaxTemplateBytes) return ReportError{u"报表模板 %1 太大，不是模板文件"_s.arg(path)};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // hasError, asked after the whole buffer is decoded, catches an invalid UTF-8 sequence
    // anywhere in the file.
    if (utf8.hasError()) return ReportError{u"报表模板 %1 不是 UTF-8 文本"_s.arg(path)};
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1); // editors on Windows write a BOM
    return fromText(text);
}

std::optional<ReportError> ReportTemplate::writeFile(const QString& path) const
{
    QSaveFile file(path);
    // Failing to open, write or commit gives the same message, and an uncommitted save file leaves
    // the old template in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text_.toUtf8()) < 0 || !file.commit())
        return ReportError{u"报表模板 %1 无法保存：%2"_s.arg(path, file.errorString())};
    return std::nullopt;
}

} // namespace cl
