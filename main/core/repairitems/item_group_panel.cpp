/*
 * Shows the item groups from itemgroupfather_st in one grid and the lines of the current group
 * from itemgroupsecondary_st in a second grid, with a label naming the current group between them.
 * Moving the current row of the group grid reloads the lines, filtered by itemgroupfatherid.
 * Double-clicks emit groupActivated or lineActivated with the row's id. Read failures from either
 * grid, from reload or from showLines all leave through the single failed signal as a headline and
 * a detail. Call reload to fill the grids.
 */
#include "main/core/repairitems/item_group_panel.h"

#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/list_declaration.h"
#include "main/core/services/failure_text.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kGroupName = u"组合名称"_s;

// Reads the "id" column of the grid's current row; with no current index the result is 0, which
// the callers treat as none.
int idAt(const ListGrid* grid)
{
    const QModelIndex index = grid->view()->currentIndex();
    return index.isValid() ? grid->model()->row(index.row()).value(u"id"_s).toInt() : 0;
}

} // namespace

ItemGroupPanel::ItemGroupPanel(FormContext context, QWidget* parent)
    : QWidget(parent)
    , context_(std::move(context))
    , groupQuery_(
          std::make_unique<ListQuery>(*context_.db, *context_.catalog, u"itemgroupfather_st"_s, u"id"_s))
    , lineQuery_(
          std::make_unique<ListQuery>(*context_.db, *context_.catalog, u"itemgroupsecondary_st"_s, u"id"_s))
    , groups_(new ListGrid(*context_.db))
    , currentName_(new QLabel)
    , lines_(new ListGrid(*context_.db))
{
    groups_->setObjectName(u"groups"_s);
    groups_->view()->setAccessibleName(u"项目组合"_s);
    lines_->setObjectName(u"groupLines"_s);
    lines_->view()->setAccessibleName(u"组合项目"_s);
    currentName_->setObjectName(u"currentGroupName"_s);
    groups_->setGridLayout(gridLayoutOf(ListDeclaration{}
                                            .view(u"itemgroupfather_st"_s)
                                            .idColumn(u"id"_s)
                                            .width(kGroupName, 200)
                                            .countUnder(kGroupName),
                                        *groupQuery_));
    // The two key columns and 组合项目名称 stay hidden; 金额 is summed under the grid.
    lines_->setGridLayout(
        gridLayoutOf(ListDeclaration{}
                         .view(u"itemgroupsecondary_st"_s)
                         .idColumn(u"id"_s)
                         .hide({u"itemgroupfatherid"_s, u"itemsecondaryid"_s, u"组合项目名称"_s})
                         .width(u"项目名称"_s, 160)
                         .countUnder(u"项目名称"_s)
                         .sumUnder({u"金额"_s}),
                     *lineQuery_));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(groups_, 1);
    page->addWidget(currentName_);
    page->addWidget(lines_, 1);

    // Follows the current row rather than the selection, the same index that currentGroupId and
    // currentGroupName read.
    connect(groups_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showLines(); });
    connect(groups_->view(), &QAbstractItemView::doubleClicked, this, [this] {
        // An id of 0 (no current row) emits nothing, and the same holds for lines below.
        if (const int id = currentGroupId()) emit groupActivated(id);
    });
    connect(lines_->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (const int id = currentLineId()) emit lineActivated(id);
    });
    // Each grid's own failures are passed on through the panel's failed signal.
    for (ListGrid* grid : {groups_, lines_})
        connect(grid, &ListGrid::failed, this, &ItemGroupPanel::failed);
}

ItemGroupPanel::~ItemGroupPanel() = default;

void ItemGroupPanel::reload()
{
    try {
        groups_->open(groupQuery_->all());
        // Selecting the first row gives it a current index so that its lines can show; an empty
        // list leaves no current group.
        if (groups_->model()->rowCount() > 0) groups_->selectRow(0);
    } catch (...) {
        showFailure();
    }
    showLines();
}

void ItemGroupPanel::showLines()
{
    // With no current group, id is 0 and the label shows only its caption; the query then asks for
    // lines whose itemgroupfatherid is 0.
    const int id = currentGroupId();
    currentName_->setText(u"当前组合名称:"_s + currentGroupName());
    try {
        lines_->open(lineQuery_->where({{{u"itemgroupfatherid"_s}, ColumnCondition::Test::Equals, id}}));
    } catch (...) {
        showFailure();
    }
}

int ItemGroupPanel::currentGroupId() const
{
    return idAt(groups_);
}

QString ItemGroupPanel::currentGroupName() const
{
    const QModelIndex index = groups_->view()->currentIndex();
    return index.isValid() ? groups_->model()->row(index.row()).text(kGroupName) : QString();
}

int ItemGroupPanel::currentLineId() const
{
    return idAt(lines_);
}

void ItemGroupPanel::showFailure()
{
    // Only called from inside a catch block, where describeCurrentFailure reads the exception
    // being handled.
    const FailureText failure = describeCurrentFailure();
    emit failed(failure.headline, failure.detail);
}

} // namespace cl
