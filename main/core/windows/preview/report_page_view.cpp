/*
 * Scroll area whose single child widget, Sheets, is resized by relayout() to fit one or two pages
 * at the current zoom, and paints them starting from page_. The setters change page_, zoom_,
 * fitWidth_ or twoPages_. Zoom, fit and two-page changes then call relayout(), which emits
 * zoomChanged; a page change only repaints. pagePixels() turns the report's page size in
 * millimetres into pixels at the screen's logical DPI.
 */
#include "main/core/windows/preview/report_page_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

namespace cl {

namespace {
constexpr int kDeskMargin = 16; // grey around and between the sheets
}

// The widget inside the scroll area that paints the sheets.
class ReportPageView::Sheets : public QWidget {
public:
    explicit Sheets(ReportPageView& view)
        : view_(view)
    {
        setObjectName(QStringLiteral("previewPages"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        // Without a report only the grey desk is painted.
        if (!view_.report_) return;
        const QSizeF size = view_.pagePixels(view_.zoomPercent());
        const int shown = view_.twoPages_ ? 2 : 1;
        for (int i = 0; i < shown; ++i) {
            const int page = view_.page_ + i;
            // On the last page of a two-page view, the second slot stays bare desk.
            if (page >= view_.pageCount()) break;
            const QRectF sheet(kDeskMargin + i * (size.width() + kDeskMargin), kDeskMargin, size.width(),
                               size.height());
            // The darker copy, offset by 3 pixels, is the shadow; it is painted first so the white
            // sheet covers all of it but the edge.
            painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
            painter.fillRect(sheet, Qt::white);
            // Saving and restoring around paintPage keeps any pen, brush or transform the report
            // sets from carrying over to the next sheet.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            view_.report_->paintPage(painter, page, sheet);
            painter.restore();
        }
    }

private:
    ReportPageView& view_;
};

ReportPageView::ReportPageView(QWidget* parent)
    : QScrollArea(parent)
    , sheets_(new Sheets(*this))
{
    setObjectName(QStringLiteral("previewArea"));
    setAccessibleName(QStringLiteral("预览页面"));
    setWidget(sheets_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The desk goes on below short reports in the same grey.
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(desk);
    viewport()->setAutoFillBackground(true);
}

void ReportPageView::setReport(std::optional<PreparedReport> report)
{
    report_ = std::move(report);
    page_ = 0;
    relayout();
    emit pageChanged(page_);
}

void ReportPageView::setCurrentPage(int page)
{
    // Clamped into the page range; with no report the only allowed page is 0.
    page = qBound(0, page, qMax(0, pageCount() - 1));
    if (page == page_) return;
    page_ = page;
    // A new page is shown from its top.
    verticalScrollBar()->setValue(0);
    sheets_->update();
    emit pageChanged(page_);
}

void ReportPageView::setTwoPages(bool two)
{
    twoPages_ = two;
    relayout();
}

int ReportPageView::zoomPercent() const
{
    if (!fitWidth_ || !report_) return zoom_;
    // As wide as the view leaves room for, the sheets and the desk around them.
    const int shown = twoPages_ ? 2 : 1;
    const double room = viewport()->width() - kDeskMargin * (shown + 1);
    const double atFull = pagePixels(100).width() * shown;
    // Example: one A4 page (210 mm) at 96 dpi is about 794 px at 100 %; an 800 px viewport leaves
    // 768 px, which gives 96 %. The result never drops below 1 %.
    return qMax(1, int(std::floor(room / atFull * 100)));
}

void ReportPageView::setZoomPercent(int percent)
{
    fitWidth_ = false;
    // Setting a zoom ends fit-width mode, and the zoom is kept within 1–1000 %.
    zoom_ = qBound(1, percent, 1000);
    relayout();
}

void ReportPageView::setFitWidth(bool fit)
{
    fitWidth_ = fit;
    relayout();
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // At a fixed zoom the sheet size does not depend on the viewport, so only fit-width needs a
    // new layout.
    if (fitWidth_) relayout();
}

QSizeF ReportPageView::pagePixels(int percent) const
{
    if (!report_) return {};
    const QSizeF mm = report_->pageSizeMm();
    // The horizontal DPI is used for both axes.
    const double perMm = logicalDpiX() / 25.4 * percent / 100.0;
    return {mm.width() * perMm, mm.height() * perMm};
}

void ReportPageView::relayout()
{
    const int percent = zoomPercent();
    const QSizeF size = pagePixels(percent);
    const int shown = twoPages_ ? 2 : 1;
    // The width holds the sheets plus a margin before, between and after them; the height holds
    // one sheet plus a margin above and below.
    sheets_->resize(int(size.width() * shown + kDeskMargin * (shown + 1)),
                    int(size.height() + kDeskMargin * 2));
    sheets_->update();
    emit zoomChanged(percent);
}

} // namespace cl
