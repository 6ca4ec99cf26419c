/*
 * Runs a document editor: a header panel the derived window fills, an optional picker beside a
 * lines grid with a footer of count and sums, and commands to save (F2), post (F4) and add or
 * remove lines. A document enters through openNew or openDocument. Both go through showDocument,
 * which stores the document, fills the header and the lines model and clears the modified flag.
 * saveAs merges the header values and lines into a copy, hands it to the service and shows what
 * comes back. Read-only state follows the document's lock and reaches every input. reject asks
 * about unsaved changes, and closed_ keeps a closed editor from asking again.
 */
#include "main/core/framework/editor/document_window.h"

#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/number_delegate.h"
#include "main/core/framework/grid/cell_format.h"
#include "main/core/framework/grid/list_footer.h"
#include "main/core/framework/window_keys.h"
#include "main/core/services/failure_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cl {

DocumentWindow::DocumentWindow(FormContext context, DocumentDeclaration declared,
                               std::unique_ptr<DocumentService> service, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , declared_(std::move(declared))
    , service_(std::move(service))
    , headerPanel_(new QWidget)
    , pickerSlot_(new QWidget)
    , model_(new DocumentLinesModel(declared_.lineColumns, this))
    , view_(new QTableView)
    , footer_(new ListFooter(view_))
    , addButton_(new QPushButton(u"︾"_s))
    , removeButton_(new QPushButton(u"︽"_s))
{
    setWindowTitle(declared_.captionText);
    buildLayout();
    // As large as a shop's screen allows, up to what the fields and lines need; fixed once shown.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(qMin(1500, screen.width() - 40), qMin(860, screen.height() - 40));
    saveButton()->setText(declared_.saveText);
    if (!declared_.postText.isEmpty()) {
        postButton_ = new QPushButton(declared_.postText);
        postButton_->setObjectName(u"postButton"_s);
        // Posting stands right after the save button, before close and any commands added later.
        buttonRow()->insertWidget(buttonRow()->indexOf(saveButton()) + 1, postButton_);
        connect(postButton_, &QPushButton::clicked, this, [this] { post(); });
    }
    connect(addButton_, &QPushButton::clicked, this, [this] {
        // An empty result from newLine adds nothing. A throw is shown, and no line is added.
        try {
            if (std::optional<DocumentLine> line = newLine()) addLine(std::move(*line));
        } catch (...) {
            tellCurrentFailure();
        }
    });
    connect(removeButton_, &QPushButton::clicked, this, &DocumentWindow::removeCurrentLine);
    connect(model_, &DocumentLinesModel::linesEdited, this, [this] {
        markModified();
        updateFooter();
    });
    // setLines emits modelReset, not linesEdited, so the footer is refreshed without marking the
    // document modified.
    connect(model_, &QAbstractItemModel::modelReset, this, &DocumentWindow::updateFooter);

    bindWindowKey(this, Qt::Key_F2, [this] {
        // F2 obeys the save button's state, so it does nothing in View mode.
        if (saveButton()->isEnabled()) save();
    });
    bindWindowKey(this, Qt::Key_F3, [this] { focusQuickSearch(); });
    bindWindowKey(this, Qt::Key_F4, [this] { nextStep(); });
    updateFooter();
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::buildLayout()
{
    headerPanel_->setObjectName(u"headerPanel"_s);
    pickerSlot_->setObjectName(u"pickerPanel"_s);
    pickerSlot_->setLayout(new QVBoxLayout);
    pickerSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    pickerSlot_->hide();

    view_->setObjectName(u"linesGrid"_s);
    view_->setAccessibleName(u"单据明细"_s);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::AnyKeyPressed);
    view_->horizontalHeader()->setSectionsMovable(false);
    // Text columns as wide as their titles and values, numbers as wide as a total of their
    // decimals (the footer's sums stand under them); the goods name takes the rest, so that name,
    // price, quantity, amount and location are seen together without scrolling.
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int i = 0; i < declared_.lineColumns.size(); ++i) {
        const LineColumn& column = declared_.lineColumns.at(i);
        if (!column.isNumber()) continue;
        // With 2 decimals the sample is "-000000.00", so the column fits a signed six-digit total.
        // The title's width wins when it is wider.
        const QString widest = u"-000000."_s + QString(column.decimals, u'0');
        header->setSectionResizeMode(i, QHeaderView::Fixed);
        header->resizeSection(i, qMax(header->fontMetrics().horizontalAdvance(widest) + 16,
                                      header->fontMetrics().horizontalAdvance(column.title) + 24));
    }
    const int nameColumn = declared_.lineColumns.indexOf(declared_.countColumn);
    // The count column is the one that stretches to take the remaining width.
    if (nameColumn >= 0) header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    for (int i = 0; i < declared_.lineColumns.size(); ++i) {
        const LineColumn& column = declared_.lineColumns.at(i);
        // Only number columns that are not computed get a number editor; computed cells are filled
        // by apply.
        if (column.isNumber() && !column.isComputed())
            view_->setItemDelegateForColumn(i, new NumberDelegate(column.decimals, view_));
    }

    addButton_->setObjectName(u"addLineButton"_s);
    addButton_->setAccessibleName(u"添加明细"_s);
    addButton_->setToolTip(u"添加明细"_s);
    removeButton_->setObjectName(u"removeLineButton"_s);
    removeButton_->setAccessibleName(u"删除明细"_s);
    removeButton_->setToolTip(u"删除明细"_s);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(addButton_);
    lineButtons->addWidget(removeButton_);
    lineButtons->addStretch(1);

    auto* linesSide = new QVBoxLayout;
    linesSide->addLayout(lineButtons);
    linesSide->addWidget(view_, 1);
    linesSide->addWidget(footer_);
    auto* body = new QHBoxLayout;
    // The picker and the lines share the width 2:3.
    body->addWidget(pickerSlot_, 2);
    body->addLayout(linesSide, 3);
    auto* page = new QVBoxLayout(fieldPanel());
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(headerPanel_);
    page->addLayout(body, 1);
}

void DocumentWindow::setPicker(QWidget* picker, QWidget* quickSearch)
{
    pickerSlot_->layout()->addWidget(picker);
    pickerSlot_->show();
    // A picker set after the editor turned read-only starts disabled as well.
    pickerSlot_->setEnabled(!readOnly_);
    quickSearch_ = quickSearch;
}

void DocumentWindow::openNew(const Document& blank)
{
    Document document = blank;
    // The number is cleared and the lock dropped, so the editor opens it editable and without a
    // number.
    document.number.clear();
    document.locked = false;
    showDocument(document);
    setReadOnly(false);
}

bool DocumentWindow::openDocument(const QString& id, bool viewOnly)
{
    try {
        const Document document = service_->load(id);
        showDocument(document);
        // A locked document opens read-only even when view-only was not asked for.
        setReadOnly(viewOnly || document.locked);
        return true;
    } catch (...) {
        tellCurrentFailure();
        return false;
    }
}

void DocumentWindow::showDocument(const Document& document)
{
    // Watchers are connected before the header is filled, so showHeader's own changes mark the
    // document modified. That is why modified_ is cleared afterwards.
    watchHeader();
    document_ = document;
    showHeader(document_);
    model_->setLines(document_.lines);
    modified_ = false; // what was just shown is no change
}

Document DocumentWindow::currentDocument() const
{
    Document document = document_;
    // Header values replace the stored header key by key; keys the panel does not return keep
    // their loaded values.
    const QVariantMap fields = headerValues();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        document.header.insert(it.key(), it.value());
    document.lines = model_->lines();
    return document;
}

bool DocumentWindow::save()
{
    return saveAs(declared_.saveKind);
}

bool DocumentWindow::post()
{
    // Without a post command, or while it is disabled (read-only), nothing is posted.
    if (!postButton_ || !postButton_->isEnabled()) return false;
    return saveAs(SaveKind::Post);
}

bool DocumentWindow::saveAs(SaveKind kind)
{
    // In View mode, or with no lines, nothing is saved and no message is shown; false is returned.
    if (readOnly_ || model_->rowCount() == 0) return false; // a document without lines is not saved
    try {
        // The derived check may refuse. It runs inside the try, so its throw is shown like a
        // service failure.
        if (!checkBeforeSave(kind)) return false;
        const SavedDocument saved = service_->save(currentDocument(), kind);
        // The service's result replaces what is shown and clears the modified flag. Its lock
        // decides whether the editor turns read-only.
        showDocument(saved.document);
        setReadOnly(saved.document.locked);
        // "this->" is needed because the local "saved" hides the member function of the same name.
        this->saved(saved, kind);
        // Only a draft save closes the editor. accept() ends in done(), which sets closed_.
        if (kind == SaveKind::Draft && declared_.closeAfterSave) accept();
        return true;
    } catch (...) {
        tellCurrentFailure();
        return false;
    }
}

void DocumentWindow::nextStep()
{
    // F4 posts; post() itself checks the post button.
    post();
}

void DocumentWindow::focusQuickSearch()
{
    // quickSearch_ is null until a picker with a search box has been set.
    if (quickSearch_ && quickSearch_->isEnabled()) quickSearch_->setFocus(Qt::ShortcutFocusReason);
}

int DocumentWindow::addLine(DocumentLine line)
{
    if (readOnly_) return -1;
    const int row = model_->addLine(std::move(line));
    view_->selectRow(row);
    // Back from the line's dialog the clerk is on the new line: once the dialog has closed, the
    // editor is made the active window again (a desktop without a window manager gives the keys
    // to no window otherwise, and F5 or typing would go nowhere) and the focus, which would
    // return to where the dialog was opened, goes to the lines.
    QTimer::singleShot(0, view_, [view = view_] {
        // The lambda captures only the view, and singleShot with view_ as context drops the call
        // if the view is gone by then.
        view->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
    });
    return row;
}

void DocumentWindow::removeCurrentLine()
{
    const int row = view_->currentIndex().row();
    // With no current row (-1), or when read-only, nothing is removed and no question is asked.
    if (readOnly_ || row < 0) return;
    if (context().ask(u"确认要删除本条记录吗？"_s, this)) model_->removeLine(row);
}

void DocumentWindow::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    model_->setReadOnly(readOnly);
    headerPanel_->setEnabled(!readOnly);
    pickerSlot_->setEnabled(!readOnly);
    addButton_->setEnabled(!readOnly);
    removeButton_->setEnabled(!readOnly);
    if (postButton_) postButton_->setEnabled(!readOnly);
    // View when read-only; otherwise Add when document_.isNew(), else Change.
    setMode(readOnly ? Mode::View : document_.isNew() ? Mode::Add : Mode::Change);
}

void DocumentWindow::markModified()
{
    modified_ = true;
}

void DocumentWindow::watchHeader()
{
    // Connections are made once; a second showDocument would otherwise connect every control
    // again.
    if (headerWatched_) return;
    headerWatched_ = true;
    const auto changed = [this] { markModified(); };
    for (auto* edit : headerPanel_->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) &&
            !qobject_cast<QComboBox*>(edit->parentWidget()))
            connect(edit, &QLineEdit::textChanged, this, changed);
    for (auto* box : headerPanel_->findChildren<QComboBox*>())
        connect(box, &QComboBox::currentTextChanged, this, changed);
    for (auto* date : headerPanel_->findChildren<QDateTimeEdit*>())
        connect(date, &QDateTimeEdit::dateTimeChanged, this, changed);
    // Only checkable buttons hold a value; plain push buttons are left out.
    for (auto* button : headerPanel_->findChildren<QAbstractButton*>())
        if (button->isCheckable()) connect(button, &QAbstractButton::toggled, this, changed);
    for (auto* text : headerPanel_->findChildren<QPlainTextEdit*>())
        connect(text, &QPlainTextEdit::textChanged, this, changed);
}

void DocumentWindow::updateFooter()
{
    QHash<int, QString> texts;
    const LineColumns& columns = declared_.lineColumns;
    const int countColumn = columns.indexOf(declared_.countColumn);
    // Three lines show "记录条数：3" under the count column.
    if (countColumn >= 0) texts.insert(countColumn, u"记录条数：%1"_s.arg(model_->rowCount()));
    QSet<int> sums;
    for (const QString& field : declared_.sumColumns) {
        const int column = columns.indexOf(field);
        // A sum field not among the line columns is skipped.
        if (column < 0) continue;
        texts.insert(column, cellText(model_->total(field).toSqlText(), CellKind::Decimal,
                                      columns.at(column).decimals));
        sums << column;
    }
    footer_->setTexts(texts, sums);
}

void DocumentWindow::reject()
{
    // Once the dialog has closed, for example when a Yes answer saved and closed it, a further
    // reject does nothing.
    if (closed_) return;
    if (!readOnly_ && modified_) {
        // Without a yes/no/cancel handler the answer is Cancel, so the editor stays open rather
        // than losing changes.
        const FormContext::Reply reply = context().askYesNoCancel
                                             ? context().askYesNoCancel(u"单据已修改，是否保存？"_s, this)
                                             : FormContext::Reply::Cancel;
        switch (reply) {
        case FormContext::Reply::Yes:
            if (!saveAs(declared_.saveKind)) return; // the failure was shown; the editor stays
            // A draft save with closeAfterSave has already called accept(); closing again through
            // reject is skipped.
            if (closed_) return;                     // the save closed it already
            break;
        case FormContext::Reply::No:
            break;
        case FormContext::Reply::Cancel:
            return;
        }
    }
    EditWindow::reject();
}

void DocumentWindow::done(int result)
{
    // Set for both accept and reject, before the base closes the dialog.
    closed_ = true;
    EditWindow::done(result);
}

void DocumentWindow::showEvent(QShowEvent* event)
{
    // Showing the same dialog again makes reject ask and close once more.
    closed_ = false;
    EditWindow::showEvent(event);
}

} // namespace cl
