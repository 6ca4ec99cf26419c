#pragma once

#include "main/core/printing/page_setup.h"
#include "main/core/printing/report_result.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;

namespace cl {

// A rendered report split into what each page repeats and the flowing body. Page numbers in
// the header and footer are the markers kPageMarker / kPageCountMarker, filled in per page.
struct ReportParts {
    PageSetup page;
    QString styleSheet; // the template's <style> rules, for all three parts
    QString header;     // HTML fragment at the top of every page
    QString body;       // HTML of the flowing content
    QString footer;     // HTML fragment at the bottom of every page
    QStringList missingNames;
};

inline constexpr QChar kPageMarker{0xE000};
inline constexpr QChar kPageCountMarker{0xE001};

// A report laid out on pages: what the preview shows, prints, writes to PDF and saves. Cheap to
// copy (the layout is shared and never changes).
class PreparedReport {
public:
    explicit PreparedReport(ReportParts parts);

    int pageCount() const;
    // The page as printed; for a receipt roll its height follows the content.
    QSizeF pageSizeMm() const;
    const PageSetup& pageSetup() const;
    // Variables, row sets and fields the template uses but the data lacked; they printed empty.
    const QStringList& missingNames() const;
    // What the report was laid out from (what a prepared-report file holds).
    const ReportParts& parts() const;

    // Draws page `index` (from 0) scaled into `target`, in the painter's units (the preview's
    // pixels, a printer's or PDF writer's dots). Draws nothing for an index out of range.
    void paintPage(QPainter& painter, int index, const QRectF& target) const;

    // The whole report as a PDF file (text stays text, fonts embedded). The file appears only
    // when complete.
    std::optional<ReportError> writePdf(const QString& path, const QString& title = {}) const;
    // Every page, or the printer's chosen page range, on the printer's paper set to ours.
    std::optional<ReportError> print(QPrinter& printer) const;

    // Our own prepared-report file (JSON: format name, version, page setup and the rendered
    // parts). Loading a damaged or foreign file is an error, never a crash.
    std::optional<ReportError> save(const QString& path) const;
    static ReportResult<PreparedReport> load(const QString& path);

private:
    struct Layout;
    std::shared_ptr<const Layout> layout_;
};

} // namespace cl
