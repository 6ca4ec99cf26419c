#pragma once

#include "main/core/printing/prepared_report.h"

#include <QScrollArea>
#include <optional>

namespace cl {

// The pages of a prepared report on screen: one page or two side by side, at a zoom or as wide
// as the view, each on a white sheet with a shadow on the grey desk.
class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setReport(std::optional<PreparedReport> report);
    const std::optional<PreparedReport>& report() const { return report_; }

    int pageCount() const { return report_ ? report_->pageCount() : 0; }
    int currentPage() const { return page_; } // from 0
    void setCurrentPage(int page);
    bool twoPages() const { return twoPages_; }
    void setTwoPages(bool two);
    // Percent of the paper's real size; fitting to the width overrides it until a zoom is set.
    int zoomPercent() const;
    void setZoomPercent(int percent);
    bool fitsWidth() const { return fitWidth_; }
    void setFitWidth(bool fit);

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Sheets;
    void relayout();
    QSizeF pagePixels(int percent) const;

    std::optional<PreparedReport> report_;
    Sheets* sheets_;
    int page_ = 0;
    int zoom_ = 100;
    bool fitWidth_ = false;
    bool twoPages_ = false;
};

} // namespace cl
