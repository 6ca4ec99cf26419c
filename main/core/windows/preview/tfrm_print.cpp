/*
 * Shows a prepared report's pages in a ReportPageView, with a row of tool buttons to save, print,
 * load, page through and zoom them. A status bar shows the page position and the data names the
 * template used but was not given. Every dialog the commands need goes through PreviewHooks, whose
 * standard set opens the file and print dialogs. A report arrives through showTemplate, which
 * fills a template file with data, or through loadReport from a saved .clr file. Both end in
 * showReport, which refreshes both status labels.
 */
#include "main/core/windows/preview/tfrm_print.h"

#include "main/core/printing/report_renderer.h"
#include "main/core/printing/report_template.h"
#include "main/core/windows/preview/report_page_view.h"
#include "main/core/windows/preview/zoom_text.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The save dialog reports the chosen filter as one of these strings, and askSavePath compares
// against them, so they must match the text passed to the dialog exactly.
const QString kPdfFilter = u"PDF 文件 (*.pdf)"_s;
const QString kReportFilter = u"预览报表 (*.clr)"_s;

} // namespace

PreviewHooks PreviewHooks::standard()
{
    PreviewHooks hooks;
    hooks.askSavePath = [](QWidget* parent) {
        QString chosen;
        QString path = QFileDialog::getSaveFileName(parent, u"保存报表"_s, QString(),
                                                    kPdfFilter + u";;"_s + kReportFilter, &chosen);
        if (path.isEmpty()) return path;
        // The extension follows the chosen filter: 'report' with the PDF filter becomes
        // 'report.pdf', 'Report.PDF' stays as it is, and 'x.clr' with the PDF filter becomes
        // 'x.clr.pdf'. saveReport later picks the format by that extension.
        const bool asReport = chosen == kReportFilter;
        if (!path.endsWith(asReport ? u".clr"_s : u".pdf"_s, Qt::CaseInsensitive))
            path += asReport ? u".clr"_s : u".pdf"_s;
        return path;
    };
    hooks.askOpenPath = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, u"载入报表"_s, QString(), kReportFilter);
    };
    hooks.choosePrinter = [](QPrinter& printer, QWidget* parent) {
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            // No printer on this computer: the print goes to a PDF file.
            QString path = QFileDialog::getSaveFileName(parent, u"打印到PDF文件"_s, QString(), kPdfFilter);
            if (path.isEmpty()) return false;
            if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive)) path += u".pdf"_s;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        }
        QPrintDialog dialog(&printer, parent);
        // The print dialog writes the user's choices into the same printer object that printReport
        // then prints through.
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.showError = [](const QString& title, const QString& text, QWidget* parent) {
        QMessageBox::critical(parent, title, text);
    };
    return hooks;
}

Tfrm_print::Tfrm_print(FormContext context, PreviewHooks hooks, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , hooks_(std::move(hooks))
    , pages_(new ReportPageView)
    , zoom_(new QComboBox)
    , position_(new QLabel)
    , missing_(new QLabel)
    , toolbar_(new QWidget)
{
    setWindowTitle(u"打印预览"_s);
    toolbar_->setObjectName(u"previewToolbar"_s);
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(0, 0, 0, 0);
    // Each addButton call appends to the toolbar row in call order, and a button given a key also
    // gets a window shortcut that clicks it, so key and click run the same slot.
    connect(addButton(u"saveButton"_s, u"保存报表"_s, QKeySequence::Save), &QToolButton::clicked, this,
            &Tfrm_print::saveReport);
    connect(addButton(u"printButton"_s, u"打印"_s, QKeySequence::Print), &QToolButton::clicked, this,
            &Tfrm_print::printReport);
    connect(addButton(u"loadButton"_s, u"载入报表"_s, QKeySequence::Open), &QToolButton::clicked, this,
            &Tfrm_print::loadReport);
    connect(addButton(u"twoPagesButton"_s, u"双页"_s), &QToolButton::clicked, this,
            [this] { pages_->setTwoPages(true); });
    connect(addButton(u"onePageButton"_s, u"单页"_s), &QToolButton::clicked, this,
            [this] { pages_->setTwoPages(false); });
    connect(addButton(u"firstPageButton"_s, u"第一页"_s, Qt::CTRL | Qt::Key_Home), &QToolButton::clicked,
            this, &Tfrm_print::firstPage);
    connect(addButton(u"previousPageButton"_s, u"上一页"_s, Qt::Key_PageUp), &QToolButton::clicked, this,
            &Tfrm_print::previousPage);
    connect(addButton(u"nextPageButton"_s, u"下一页"_s, Qt::Key_PageDown), &QToolButton::clicked, this,
            &Tfrm_print::nextPage);
    connect(addButton(u"lastPageButton"_s, u"末一页"_s, Qt::CTRL | Qt::Key_End), &QToolButton::clicked, this,
            &Tfrm_print::lastPage);
    fitWidth_ = addButton(u"fitWidthButton"_s, u"缩放至页面宽度"_s);
    fitWidth_->setCheckable(true);
    // The fit-width button drives the view's fit mode directly; applyZoomText unchecks it, which
    // turns fit mode off through this link.
    connect(fitWidth_, &QToolButton::toggled, pages_, &ReportPageView::setFitWidth);

    auto* zoomLabel = new QLabel(u"缩放比例"_s);
    zoomLabel->setBuddy(zoom_);
    zoom_->setObjectName(u"zoomBox"_s);
    zoom_->setEditable(true);
    // NoInsert keeps typed percentages out of the preset entries.
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    zoom_->setToolTip(u"缩放比例"_s);
    zoom_->addItems({u"500%"_s, u"300%"_s, u"200%"_s, u"100%"_s, u"75%"_s, u"50%"_s, u"20%"_s});
    keepOwnEnter(zoom_->lineEdit()); // Enter applies the typed zoom
    row->addWidget(zoomLabel);
    row->addWidget(zoom_);
    connect(zoom_->lineEdit(), &QLineEdit::returnPressed, this, &Tfrm_print::applyZoomText);
    // Enter in the typed text and picking a preset both go through applyZoomText.
    connect(zoom_, &QComboBox::activated, this, &Tfrm_print::applyZoomText);
    connect(addButton(u"closeButton"_s, u"关闭预览"_s), &QToolButton::clicked, this, &QDialog::reject);
    row->addStretch(1);

    auto* status = new QStatusBar;
    position_->setObjectName(u"pagePosition"_s);
    missing_->setObjectName(u"missingNames"_s);
    status->addWidget(position_);
    status->addWidget(missing_, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addWidget(toolbar_);
    page->addWidget(pages_, 1);
    page->addWidget(status);
    resize(1000, 700);

    connect(pages_, &ReportPageView::pageChanged, this, &Tfrm_print::showPosition);
    connect(pages_, &ReportPageView::zoomChanged, this,
            [this](int percent) { zoom_->setEditText(zoomText(percent)); });
    showPosition();
}

Tfrm_print::~Tfrm_print() = default;

QToolButton* Tfrm_print::addButton(const QString& name, const QString& hint, const QKeySequence& key)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(hint);
    // A key adds its native text in brackets after the hint; an empty key leaves just the hint and
    // creates no shortcut.
    button->setToolTip(key.isEmpty() ? hint : hint + u" ("_s + key.toString(QKeySequence::NativeText) + u')');
    if (!key.isEmpty()) connect(new QShortcut(key, this), &QShortcut::activated, button, &QToolButton::click);
    // The toolbar's layout is the row made in the constructor, so buttons can be added only after
    // it exists.
    toolbar_->layout()->addWidget(button);
    return button;
}

void Tfrm_print::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    fitWidth_->setChecked(true); // a new preview shows the whole width of the page
    pages_->setFocus();          // page keys page through the report, not the zoom box's entries
}

bool Tfrm_print::showTemplate(const QString& templatePath, const ReportData& filling)
{
    const ReportResult<ReportTemplate> loaded = ReportTemplate::fromFile(templatePath);
    // A template that does not load is told, and the report already shown stays.
    if (!loaded) {
        context_.tell(u"报表模板无法使用"_s, loaded.error().toString(), this);
        return false;
    }
    showReport(prepareReport(loaded.value(), filling));
    return true;
}

void Tfrm_print::showReport(PreparedReport report)
{
    // The missing names are read before the report is moved into the view.
    const QStringList missing = report.missingNames();
    pages_->setReport(std::move(report));
    missing_->setText(missing.isEmpty() ? QString()
                                        : u"模板用到而未提供的数据：%1"_s.arg(missing.join(u"、"_s)));
    showPosition();
}

void Tfrm_print::showPosition()
{
    // currentPage counts from 0, so index 0 of 5 pages reads '第 1 页 / 共 5 页'; a report with no
    // pages shows '没有页面' instead.
    position_->setText(
        pages_->pageCount() == 0
            ? u"没有页面"_s
            : u"第 %1 页 / 共 %2 页"_s.arg(pages_->currentPage() + 1).arg(pages_->pageCount()));
}

void Tfrm_print::saveReport()
{
    // Without a report there is nothing to save; an empty path means the dialog was cancelled.
    if (!pages_->report()) return;
    const QString path = hooks_.askSavePath(this);
    if (path.isEmpty()) return;
    // A path ending in '.clr', in any case, saves the prepared report for loadReport; any other
    // path is written as a PDF titled with the window title.
    const std::optional<ReportError> error = path.endsWith(u".clr"_s, Qt::CaseInsensitive)
                                                 ? pages_->report()->save(path)
                                                 : pages_->report()->writePdf(path, windowTitle());
    if (error) context_.tell(u"保存报表失败"_s, error->toString(), this);
}

void Tfrm_print::printReport()
{
    if (!pages_->report()) return;
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled printer choice prints nothing and tells nothing.
    if (!hooks_.choosePrinter(printer, this)) return;
    if (const std::optional<ReportError> error = pages_->report()->print(printer))
        context_.tell(u"打印失败"_s, error->toString(), this);
}

void Tfrm_print::loadReport()
{
    const QString path = hooks_.askOpenPath(this);
    if (path.isEmpty()) return;
    ReportResult<PreparedReport> loaded = PreparedReport::load(path);
    if (!loaded) {
        context_.tell(u"载入报表失败"_s, loaded.error().toString(), this);
        return;
    }
    // The rvalue value() hands the loaded report over to showReport.
    showReport(std::move(loaded).value());
}

void Tfrm_print::firstPage()
{
    pages_->setCurrentPage(0);
}

void Tfrm_print::previousPage()
{
    // In two-page view one step is a spread of 2 pages: from index 4 the previous step asks for
    // index 2.
    pages_->setCurrentPage(pages_->currentPage() - (pages_->twoPages() ? 2 : 1));
}

void Tfrm_print::nextPage()
{
    pages_->setCurrentPage(pages_->currentPage() + (pages_->twoPages() ? 2 : 1));
}

void Tfrm_print::lastPage()
{
    pages_->setCurrentPage(pages_->pageCount() - 1);
}

void Tfrm_print::applyZoomText()
{
    const std::optional<int> percent = zoomPercentOf(zoom_->currentText());
    // An invalid text is told through the hooks and replaced by the view's current zoom, so the
    // box does not keep a zoom that was not applied.
    if (!percent) {
        hooks_.showError(u"错误"_s, u"缩放比例非法！"_s, this);
        zoom_->setEditText(zoomText(pages_->zoomPercent()));
        return;
    }
    // Unchecking fit-width turns the view's fit mode off through the toggled link before the typed
    // zoom is set; the text is then rewritten in normal form, '150' becoming '150%'.
    fitWidth_->setChecked(false);
    pages_->setZoomPercent(*percent);
    zoom_->setEditText(zoomText(*percent));
}

} // namespace cl
