/*
 * Edits a report template's text beside a live preview filled with the window's data, cut to the
 * first kPreviewRows rows of each row set. Each edit restarts a 400 ms single-shot timer whose
 * timeout calls refreshPreview. refreshPreview parses the text and either marks the error in the
 * editor or re-renders while keeping the current page. saveTemplate parses again and writes only a
 * text that parses. savedText_ holds what was saved, and isModified compares the editor with it,
 * so every close through reject asks first.
 */
#include "main/core/windows/preview/tfrm_design.h"

#include "main/core/printing/report_renderer.h"
#include "main/core/printing/report_template.h"
#include "main/core/windows/preview/report_page_view.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Copies every variable but only the first count rows of each row set present: 250 rows with count
// 100 keep 100, 40 rows stay 40, and absent sets stay absent.
ReportData firstRows(const ReportData& all, int count)
{
    ReportData some;
    for (auto it = all.variables().cbegin(); it != all.variables().cend(); ++it)
        some.setVariable(it.key(), it.value());
    for (int number = 1; number <= ReportData::kRowSetCount; ++number) {
        if (!all.rowSet(number)) continue;
        ReportRowSet rows = *all.rowSet(number);
        if (rows.rows.size() > count) rows.rows.resize(count);
        some.setRowSet(number, std::move(rows));
    }
    return some;
}

} // namespace

Tfrm_design::Tfrm_design(FormContext context, QString templatePath, const ReportData& filling,
                         QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , path_(std::move(templatePath))
    , filling_(firstRows(filling, kPreviewRows))
    , text_(new QPlainTextEdit)
    , pages_(new ReportPageView)
    , status_(new QLabel)
    , typing_(new QTimer(this))
{
    setWindowTitle(u"设计样式 - %1"_s.arg(QFileInfo(path_).fileName()));
    text_->setObjectName(u"templateText"_s);
    text_->setAccessibleName(u"报表模板"_s);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    keepOwnEnter(text_); // Enter starts a new line of the template
    pages_->setObjectName(u"designPreview"_s);
    pages_->setAccessibleName(u"预览"_s);
    status_->setObjectName(u"designStatus"_s);
    status_->setWordWrap(true);

    auto* save = new QPushButton(u"保存(&S)"_s);
    save->setObjectName(u"saveTemplateButton"_s);
    connect(save, &QPushButton::clicked, this, &Tfrm_design::saveTemplate);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &Tfrm_design::saveTemplate);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"closeDesignButton"_s);
    connect(close, &QPushButton::clicked, this, &Tfrm_design::reject);

    auto* splitter = new QSplitter;
    splitter->addWidget(text_);
    splitter->addWidget(pages_);
    splitter->setSizes({560, 560});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addWidget(splitter, 1);
    page->addLayout(buttons);
    resize(1200, 760);

    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) {
        QString text = QStringDecoder(QStringDecoder::Utf8).decode(file.readAll());
        // A UTF-8 byte-order mark decodes to U+FEFF; removing it keeps it out of the editor and so
        // out of the parsed text.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        text_->setPlainText(text);
    }
    // Taken after loading, so a new window counts as unmodified; a file that cannot be opened
    // leaves both the editor and savedText_ empty.
    savedText_ = text_->toPlainText();
    pages_->setFitWidth(true);

    typing_->setSingleShot(true);
    typing_->setInterval(400);
    connect(typing_, &QTimer::timeout, this, &Tfrm_design::refreshPreview);
    // Linked after the text is loaded, so loading starts no timer; the first preview comes from
    // the direct call below.
    connect(text_, &QPlainTextEdit::textChanged, typing_, qOverload<>(&QTimer::start));
    refreshPreview();
    // Set after refreshPreview so it replaces the page count that call just wrote.
    if (!file.exists()) status_->setText(u"模板文件还没有，保存后新建：%1"_s.arg(path_));
}

Tfrm_design::~Tfrm_design() = default;

void Tfrm_design::refreshPreview()
{
    // Stopping the timer keeps a pending timeout from rendering the same text again after a direct
    // call such as the one in saveTemplate.
    typing_->stop();
    const auto parsed = ReportTemplate::fromText(text_->toPlainText());
    if (!parsed) {
        // The last good preview stays; the text shows where it broke.
        status_->setText(parsed.error().toString());
        markError(parsed.error().line, parsed.error().column);
        return;
    }
    text_->setExtraSelections({});
    // The page index survives the new report but is capped at its last page: at index 4, an edit
    // that leaves 3 pages shows index 2.
    const int page = pages_->currentPage();
    pages_->setReport(prepareReport(parsed.value(), filling_));
    pages_->setCurrentPage(qMin(page, pages_->pageCount() - 1));
    const QStringList missing = pages_->report()->missingNames();
    status_->setText(
        missing.isEmpty()
            ? u"共 %1 页"_s.arg(pages_->pageCount())
            : u"共 %1 页；模板用到而未提供的数据：%2"_s.arg(pages_->pageCount()).arg(missing.join(u"、"_s)));
}

void Tfrm_design::markError(int line, int column)
{
    // Errors without a line clear the marks instead of pointing anywhere.
    if (line < 1) {
        text_->setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection mark;
    mark.format.setBackground(QColor(255, 220, 220));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.cursor = QTextCursor(text_->document()->findBlockByNumber(line - 1));
    if (column > 1) mark.cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column - 1);
    text_->setExtraSelections({mark});
}

bool Tfrm_design::saveTemplate()
{
    const auto parsed = ReportTemplate::fromText(text_->toPlainText());
    if (!parsed) {
        markError(parsed.error().line, parsed.error().column);
        context_.tell(u"模板有错误，没有保存，原模板不变"_s, parsed.error().toString(), this);
        return false;
    }
    // An empty result from writeFile means the file was written.
    if (const auto failed = parsed.value().writeFile(path_)) {
        context_.tell(u"模板没有保存"_s, failed->toString(), this);
        return false;
    }
    // The refresh writes a page count into the status, which the saved message then replaces.
    savedText_ = parsed.value().text();
    refreshPreview();
    status_->setText(u"已保存 %1"_s.arg(path_));
    return true;
}

bool Tfrm_design::isModified() const
{
    return text_->toPlainText() != savedText_;
}

bool Tfrm_design::mayClose()
{
    if (!isModified()) return true;
    // Yes closes only if the save succeeds, so a text that does not parse or cannot be written
    // keeps the window open; Cancel falls through to false.
    switch (context_.askYesNoCancel(u"模板已修改，是否保存？"_s, this)) {
    case FormContext::Reply::Yes:
        return saveTemplate();
    case FormContext::Reply::No:
        return true;
    case FormContext::Reply::Cancel:
        break;
    }
    return false;
}

void Tfrm_design::reject()
{
    if (mayClose()) BaseDialog::reject();
}

} // namespace cl
