#pragma once

#include "main/core/printing/report_result.h"

#include <QString>
#include <optional>
#include <string>

// Pieces of template text handling shared by loading and rendering.
namespace cl::template_text {

// Line and column (from 1, in characters) of a byte offset into the UTF-8 form of a template.
ReportError errorAt(const std::string& utf8, std::size_t byteOffset, const QString& reason);

// The tags the format leaves out: raw values ({{{x}}}, {{&x}}), partials ({{>x}}) and changed
// delimiters ({{=<% %>=}}); raw values would let a customer's name carry markup into the form.
std::optional<ReportError> findUnsupportedTag(const std::string& utf8);

// The content of <meta name="page" content="…"> and the offset of the element, if present.
struct PageMeta {
    QString content;
    qsizetype offset = -1;
};
std::optional<PageMeta> findPageMeta(const QString& text);

} // namespace cl::template_text
