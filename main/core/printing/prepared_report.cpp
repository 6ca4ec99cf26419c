/*
 * Lays out a report's rendered parts once, in points, and paints any page of it onto a preview, a
 * printer or a PDF writer. The constructor measures the header and footer and lays the body out in
 * a QTextDocument that measures on a 72 dpi image. On sheet paper it cuts the body into
 * fixed-height slices, one per page; on a roll it makes a single page as tall as the content. The
 * result lives in a shared Layout that nothing writes to afterwards. paintPage scales that point
 * layout into any target rectangle and draws the header, that page's body slice and the footer,
 * with page numbers filled in. writePdf and print set the device's page layout from the same setup
 * and call paintPage for each page.
 */
#include "main/core/printing/prepared_report.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Layout happens once, in points, whatever the output: a 72 dpi device makes one unit a point.
constexpr double kPointsPerMm = 72.0 / 25.4;
// A body squeezed by a huge header still gets this much room per page.
constexpr double kMinBodyPoints = 36;
// How far the body's clip reaches past each side of the content width, in points; paintPage uses
// it so table borders on the content edge are not cut in half.
constexpr double kBorderBleed = 2; // points

// The base font of every document built here; the families are a preference list, so the first one
// installed is used.
QFont defaultFont()
{
    QFont font;
    font.setFamilies({u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s, u"Microsoft YaHei"_s, u"SimSun"_s});
    font.setPointSizeF(10);
    // Shaping swaps some Latin digits for glyphs the PDF cannot map back to text; forms need none.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Fills the markers with one page's numbers; e.g. page 2 of 5 turns each kPageMarker into "2" and
// each kPageCountMarker into "5".
QString withPageNumbers(QString html, int page, int pages)
{
    html.replace(kPageMarker, QString::number(page));
    html.replace(kPageCountMarker, QString::number(pages));
    return html;
}

// A header or footer is a fragment; inside a body the template's `body { … }` rules reach it as
// they reach the flowing content.
QString asBody(const QString& fragment)
{
    return u"<html><body>"_s + fragment + u"</body></html>"_s;
}

} // namespace

// Everything the constructor computes. It is shared by all copies of PreparedReport through a
// pointer to const, so it is read-only once built.
struct PreparedReport::Layout {
    ReportParts parts;
    // Mutable because the const document() hands its address to each new document's layout.
    mutable QImage device{1, 1, QImage::Format_RGB32}; // the layout measures fonts on it
    std::unique_ptr<QTextDocument> body;
    QSizeF page;    // points
    QRectF content; // points, inside the margins
    double headerHeight = 0;
    double footerHeight = 0;
    // On a roll this is the whole body height; on a sheet it is what the header and footer leave,
    // and never less than kMinBodyPoints.
    double bodyPageHeight = 0; // the slice of the body each page shows
    // Stays 1 on a roll, which is always one long page.
    int pages = 1;

    // Builds header, footer and body documents the same way: design metrics, no margin, the
    // default font, the template's style rules and wrapping at `width`. Because of this, a height
    // measured here matches what is drawn later.
    std::unique_ptr<QTextDocument> document(const QString& html, double width) const
    {
        auto doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(&device);
        doc->setUseDesignMetrics(true);
        // No margin, because the content rectangle already lies inside the page margins.
        doc->setDocumentMargin(0);
        doc->setDefaultFont(defaultFont());
        // Set before setHtml, because Qt applies a default style sheet only to HTML set after it.
        doc->setDefaultStyleSheet(parts.styleSheet);
        doc->setHtml(html);
        doc->setTextWidth(width);
        return doc;
    }

    // Height of a header or footer at the content width, or 0 for blank text so that a missing
    // part takes no room. It is measured once with fixed numbers in place of the markers, and that
    // height is reserved on every page.
    double fragmentHeight(const QString& html) const
    {
        if (html.trimmed().isEmpty()) return 0;
        return document(asBody(withPageNumbers(html, 888, 888)), content.width())->size().height();
    }

    // Rebuilds the fragment for each page, since only the page number differs; `index` is from 0
    // and prints as index + 1, e.g. index 0 of 3 pages shows "1" and "3".
    void drawFragment(QPainter& painter, const QString& html, QPointF at, int index) const
    {
        if (html.trimmed().isEmpty()) return;
        const auto doc = document(asBody(withPageNumbers(html, index + 1, pages)), content.width());
        painter.save();
        painter.translate(at);
        doc->drawContents(&painter);
        painter.restore();
    }
};

PreparedReport::PreparedReport(ReportParts parts)
{
    auto layout = std::make_shared<Layout>();
    layout->parts = std::move(parts);
    const PageSetup& setup = layout->parts.page;
    // 72 dots per inch expressed per metre: 72 / 0.0254 ≈ 2834.6, rounded to 2835, so one unit of
    // the device is one point.
    layout->device.setDotsPerMeterX(qRound(72 / 0.0254));
    layout->device.setDotsPerMeterY(qRound(72 / 0.0254));

    // Millimetres to points: a 10 mm margin is about 28.35 points.
    const QMarginsF margins = setup.marginsMm * kPointsPerMm;
    const double width = setup.paperSizeMm().width() * kPointsPerMm;
    // A4 portrait is 210 mm, about 595.3 points; with 10 mm margins the content is about 538.6
    // points wide. Margins wider than the paper still leave kMinBodyPoints.
    const double contentWidth = std::max(width - margins.left() - margins.right(), kMinBodyPoints);
    // The height is set below, once the header and footer heights are known.
    layout->content = QRectF(margins.left(), margins.top(), contentWidth, 0);
    layout->headerHeight = layout->fragmentHeight(layout->parts.header);
    layout->footerHeight = layout->fragmentHeight(layout->parts.footer);

    QString body = layout->parts.body;
    body.remove(kPageMarker).remove(kPageCountMarker); // page numbers belong to header and footer
    layout->body = layout->document(body, contentWidth);
    if (setup.isRoll()) {
        // One long page, exactly as tall as what it holds.
        layout->bodyPageHeight = layout->body->size().height();
        // Header, body and footer stacked: e.g. 20 + 300 + 15 gives 335 points of content, and the
        // page adds the top and bottom margins. The roll's paper height of 0 is never used.
        layout->content.setHeight(layout->headerHeight + layout->bodyPageHeight + layout->footerHeight);
        layout->page = QSizeF(width, layout->content.height() + margins.top() + margins.bottom());
    } else {
        // A sheet takes the full paper size with orientation applied, and the content height is
        // what the margins leave.
        layout->page = setup.paperSizeMm() * kPointsPerMm;
        layout->content.setHeight(layout->page.height() - margins.top() - margins.bottom());
        // Each page's body slice is the content height minus header and footer. It never drops
        // below kMinBodyPoints, so a huge header cannot make it zero or negative.
        layout->bodyPageHeight =
            std::max(layout->content.height() - layout->headerHeight - layout->footerHeight, kMinBodyPoints);
        // With a page size set, QTextDocument paginates the body into slices of exactly
        // bodyPageHeight. pageCount counts them, and an empty body still yields one page.
        layout->body->setPageSize(QSizeF(contentWidth, layout->bodyPageHeight));
        layout->pages = std::max(layout->body->pageCount(), 1);
    }
    // From here on the layout is shared as const, and nothing changes it.
    layout_ = std::move(layout);
}

int PreparedReport::pageCount() const
{
    return layout_->pages;
}

QSizeF PreparedReport::pageSizeMm() const
{
    // Points back to millimetres; on a roll the height is the content-driven one computed in the
    // constructor.
    return layout_->page / kPointsPerMm;
}

const PageSetup& PreparedReport::pageSetup() const
{
    return layout_->parts.page;
}

const QStringList& PreparedReport::missingNames() const
{
    return layout_->parts.missingNames;
}

const ReportParts& PreparedReport::parts() const
{
    return layout_->parts;
}

// Draws in page points. The painter is scaled so the page fills `target`: e.g. a 595-point-wide A4
// page in a 4961-dot-wide target at 600 dpi scales by about 8.33.
void PreparedReport::paintPage(QPainter& painter, int index, const QRectF& target) const
{
    const Layout& l = *layout_;
    // Returns before save(), so the painter's state is left untouched when nothing is drawn.
    if (index < 0 || index >= l.pages || target.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    // Width and height scale independently, so a target of another aspect ratio stretches the
    // page.
    painter.scale(target.width() / l.page.width(), target.height() / l.page.height());

    l.drawFragment(painter, l.parts.header, l.content.topLeft(), index);

    const double top = l.content.top() + l.headerHeight;
    // The page at index i shows the body from i × bodyPageHeight; e.g. with 700-point slices,
    // index 1 starts 700 points down the body.
    const double sliceTop = index * l.bodyPageHeight;
    painter.save();
    // Shifting by top − sliceTop places that slice's top directly under the header.
    painter.translate(l.content.left(), top - sliceTop);
    // The slice is cut exactly at the page's top and bottom; sideways it lets the half of a
    // table's outer border that lies outside the content width show.
    l.body->drawContents(
        &painter, QRectF(-kBorderBleed, sliceTop, l.content.width() + 2 * kBorderBleed, l.bodyPageHeight));
    painter.restore();

    // On a sheet the footer sits at the bottom of the content area, however short the body is; on
    // a roll it follows directly after the body.
    const double footerTop =
        l.parts.page.isRoll() ? top + l.bodyPageHeight : l.content.bottom() - l.footerHeight;
    l.drawFragment(painter, l.parts.footer, QPointF(l.content.left(), footerTop), index);
    painter.restore();
}

namespace {

// A4 and A5 use Qt's standard sizes with the setup's orientation. Rolls get a custom size from
// sizeMm, always portrait, matched exactly instead of snapped to a nearby standard size. Margins
// are zero because the report draws its own.
QPageLayout pageLayoutOf(const PageSetup& setup, QSizeF sizeMm)
{
    const QPageLayout::Orientation orientation =
        setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    switch (setup.paper) {
    case PageSetup::Paper::A4:
        return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF());
    case PageSetup::Paper::A5:
        return QPageLayout(QPageSize(QPageSize::A5), orientation, QMarginsF());
    default:
        return QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    }
}

} // namespace

// Writes through a QSaveFile, so the target path changes only on commit; every early return drops
// the unfinished file.
std::optional<ReportError> PreparedReport::writePdf(const QString& path, const QString& title) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportError{u"无法写入 %1：%2"_s.arg(path, file.errorString())};
    {
        QPdfWriter writer(&file);
        writer.setCreator(u"澄岚汽修汽配管理软件"_s);
        writer.setTitle(title);
        // At 600 dpi, writer.width() and height() are in 600-dpi dots, and paintPage scales the
        // point layout up to them.
        writer.setResolution(600);
        // Set before begin(), so the first page already has the report's size.
        writer.setPageLayout(pageLayoutOf(pageSetup(), pageSizeMm()));
        QPainter painter;
        if (!painter.begin(&writer)) return ReportError{u"无法生成 PDF 文件 %1"_s.arg(path)};
        const QRectF target(0, 0, writer.width(), writer.height());
        for (int i = 0; i < pageCount(); ++i) {
            // newPage goes between pages only; calling it before the first page would add a blank
            // page.
            if (i > 0) writer.newPage();
            paintPage(painter, i, target);
        }
        painter.end();
    }
    if (!file.commit()) return ReportError{u"无法写入 %1：%2"_s.arg(path, file.errorString())};
    return std::nullopt;
}

std::optional<ReportError> PreparedReport::print(QPrinter& printer) const
{
    // Full-page mode puts the painter's origin at the paper corner, which matches the margins the
    // report draws itself.
    printer.setFullPage(true);
    if (!printer.setPageLayout(pageLayoutOf(pageSetup(), pageSizeMm())))
        return ReportError{u"打印机不接受报表的纸张设置"_s};
    // Pages are counted from 1 here, as in the printer's range. E.g. a range of 2 to 9 on a 5-page
    // report prints 2 to 5, and a toPage of 0 means up to the end.
    int first = 1;
    int last = pageCount();
    // Only an explicit page range with a start narrows the pages; any other choice prints every
    // page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) return ReportError{u"打印机无法开始打印"_s};
    const QRectF target(0, 0, printer.width(), printer.height());
    for (int page = first; page <= last; ++page) {
        if (page > first) printer.newPage();
        // page − 1 turns the printer's numbering into paintPage's index from 0.
        paintPage(painter, page - 1, target);
    }
    painter.end();
    return std::nullopt;
}

} // namespace cl
