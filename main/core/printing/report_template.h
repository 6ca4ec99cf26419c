#pragma once

#include "main/core/printing/page_setup.h"
#include "main/core/printing/report_result.h"

#include <QString>
#include <optional>

namespace cl {

// A report template as shops edit it: HTML with Mustache tags (format described in
// template_format.md beside this file). Loading checks the whole text, so a template that loads
// also renders; a failed load leaves whatever template the caller held untouched.
class ReportTemplate {
public:
    // Errors name the line and column of the fault and the parser's reason.
    static ReportResult<ReportTemplate> fromText(const QString& text);
    // As fromText; a missing, unreadable or oversized file is an error naming the path.
    static ReportResult<ReportTemplate> fromFile(const QString& path);

    // Writes the text to `path` (UTF-8), replacing the file only once the whole text is written.
    // Only a template that loaded can be written, so a broken edit never replaces a working file.
    std::optional<ReportError> writeFile(const QString& path) const;

    const QString& text() const { return text_; }
    const PageSetup& pageSetup() const { return pageSetup_; }

private:
    ReportTemplate(QString text, PageSetup setup)
        : text_(std::move(text))
        , pageSetup_(setup)
    {}

    QString text_;
    PageSetup pageSetup_;
};

} // namespace cl
