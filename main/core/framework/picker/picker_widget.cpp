/*
 * Runs a picker: a search box, an optional type tree and a grid of the matching rows. The query is
 * built lazily in open, on first show, and every search, type choice and reload asks it for a
 * statement that the grid then opens. The search box filters its keys so Up, Down, PageUp and
 * PageDown move the grid's current row while the caret stays in the box. A chosen row leaves as a
 * map of every column by name through the chosen signal; failures go to the form context as a
 * headline and a detail.
 */
#include "main/core/framework/picker/picker_widget.h"

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/framework/window_keys.h"
#include "main/core/services/failure_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

using namespace Qt::StringLiterals;

namespace cl {

PickerWidget::PickerWidget(FormContext context, PickerDeclaration declared, QWidget* parent)
    : QWidget(parent)
    , context_(std::move(context))
    , declared_(std::move(declared))
    , searchLabel_(new QLabel(declared_.searchCaption))
    , searchBox_(new QLineEdit)
    , grid_(new ListGrid(*context_.db))
{
    setObjectName(u"picker"_s);
    searchLabel_->setObjectName(u"pickerSearchLabel"_s);
    searchLabel_->setBuddy(searchBox_);
    searchBox_->setObjectName(u"pickerSearchBox"_s);
    // The filter below turns the box's arrow and page keys into grid moves.
    searchBox_->installEventFilter(this);
    BaseDialog::keepOwnEnter(searchBox_); // Enter chooses the row instead of moving on
    grid_->setObjectName(u"pickerGrid"_s);
    grid_->view()->setObjectName(u"pickerRows"_s);
    grid_->view()->setAccessibleName(declared_.captionText);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel_);
    searchRow->addWidget(searchBox_, 1);
    auto* splitter = new QSplitter(Qt::Horizontal);
    // Only a declaration with a tree gets a TypeTreeView; tree_ stays null otherwise, and every
    // later use checks it.
    if (declared_.tree) {
        tree_ = new TypeTreeView(*context_.db, *declared_.tree);
        splitter->addWidget(tree_);
        connect(tree_, &TypeTreeView::typeChosen, this, &PickerWidget::chooseType);
    }
    splitter->addWidget(grid_);
    // The last widget, always the grid, takes the extra width.
    splitter->setStretchFactor(splitter->count() - 1, 1);
    // The rows get the room, the type tree a narrow column beside them.
    if (tree_) splitter->setSizes({150, 600});
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(searchRow);
    page->addWidget(splitter, 1);

    // Every keystroke searches again, so each change of text runs a new statement.
    connect(searchBox_, &QLineEdit::textChanged, this, &PickerWidget::search);
    connect(searchBox_, &QLineEdit::returnPressed, this, &PickerWidget::chooseCurrent);
    connect(grid_->view(), &QAbstractItemView::doubleClicked, this, &PickerWidget::chooseCurrent);
    connect(grid_, &ListGrid::failed, this,
            [this](const QString& headline, const QString& detail) { tell(headline, detail); });
}

PickerWidget::~PickerWidget() = default;

void PickerWidget::showEvent(QShowEvent* event)
{
    // opened_ is set before the read, so a failed open is not repeated on later shows; a caller
    // runs open or search again.
    if (!opened_) open();
    QWidget::showEvent(event);
}

void PickerWidget::open()
{
    opened_ = true;
    try {
        query_ = std::make_unique<PickerQuery>(*context_.db, *context_.catalog, declared_);
        grid_->setGridLayout(gridLayoutOf(declared_.list, query_->list()));
        if (tree_) tree_->reload();
        // A new open lists every type, whatever was picked in the tree before.
        typeCode_.clear();
        showRows(declared_.startsEmpty ? query_->empty() : query_->rows(searchBox_->text(), typeCode_));
    } catch (const std::invalid_argument& error) {
        // The picker names a view or column the schema does not have.
        query_.reset();
        tell(u"列表定义错误!"_s, QString::fromUtf8(error.what()));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        // The detail is preferred, and the headline is used when there is none.
        tell(u"读取数据失败!"_s, failure.detail.isEmpty() ? failure.headline : failure.detail);
    }
}

void PickerWidget::search()
{
    // Nothing to search before open or after a failed declaration.
    if (!query_) return;
    try {
        showRows(query_->rows(searchBox_->text(), typeCode_));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(u"查询失败!"_s, failure.detail.isEmpty() ? failure.headline : failure.detail);
    }
}

void PickerWidget::chooseType(const QString& code)
{
    // Stored before searching, so later text changes keep this type.
    typeCode_ = code;
    search();
}

void PickerWidget::showRows(const ListStatement& statement)
{
    grid_->open(statement);
}

QVariantMap PickerWidget::currentValues() const
{
    // No current row gives an empty map, which chooseCurrent treats as nothing chosen.
    const QModelIndex current = grid_->view()->currentIndex();
    if (!current.isValid()) return {};
    const PagedListModel* model = grid_->model();
    QVariantMap row;
    for (int c = 0; c < model->columnCount(); ++c)
        row.insert(model->columnNames()[c], model->index(current.row(), c).data(Qt::EditRole));
    return row;
}

bool PickerWidget::chooseCurrent()
{
    const QVariantMap row = currentValues();
    if (row.isEmpty()) return false;
    emit chosen(row);
    return true;
}

void PickerWidget::ownSearchKey(QWidget* window)
{
    bindWindowKey(window, Qt::Key_F3, [this] { focusSearch(); });
}

void PickerWidget::focusSearch()
{
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
}

void PickerWidget::moveCurrent(int rows)
{
    const int current = grid_->currentRow();
    // No current row starts at 0; otherwise the move is clamped at 0, so row 3 moved by -5 gives 0
    // and row 10 moved by 15 gives 25.
    const int wanted = qMax(0, current < 0 ? 0 : current + rows);
    // Rows below the loaded ones are read first; past the end the last row is taken.
    PagedListModel* model = grid_->model();
    // Chunks are read until the wanted row is loaded or the rows end.
    model->fetchUpTo(wanted - model->rowsAbove());
    if (model->rowCount() == 0) return;
    // Past the end the last loaded row is taken: with rowsAbove() at 0 and 20 rows loaded, wanted
    // 25 selects row 19.
    grid_->selectRow(qMin(wanted, model->rowsAbove() + model->rowCount() - 1));
}

bool PickerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchBox_ && event->type() == QEvent::KeyPress) {
        // One page is the visible rows less one, at least 1: a 300-pixel viewport with 25-pixel
        // rows moves 11.
        const int page = qMax(
            1,
            grid_->view()->viewport()->height() / grid_->view()->verticalHeader()->defaultSectionSize() - 1);
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            moveCurrent(-1);
            // Returning true keeps the key from the line edit, so the caret does not move.
            return true;
        case Qt::Key_Down:
            moveCurrent(1);
            return true;
        case Qt::Key_PageUp:
            moveCurrent(-page);
            return true;
        case Qt::Key_PageDown:
            moveCurrent(page);
            return true;
        default:
            break;
        }
    }
    // Every other key and event goes on to the box as usual.
    return QWidget::eventFilter(watched, event);
}

void PickerWidget::tell(const QString& headline, const QString& detail)
{
    // Messages name this widget, so they show over the picker's window.
    context_.tell(headline, detail, this);
}

} // namespace cl
