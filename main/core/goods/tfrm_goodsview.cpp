/*
 * Lists the goods rows in a grid beside a goods type tree, where picking a type narrows the grid
 * to that type's codes. ListWindow drives adding, changing, voiding and printing from the
 * declaration, and createEditor opens Tfrm_goodsedit for a row. Adding is refused while no goods
 * type exists. The "货品类型" button opens the type editor and then reloads the tree.
 */
#include "main/core/goods/tfrm_goodsview.h"

#include "common/lan_notice.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/goods/goods_service.h"
#include "main/core/goods/tfrm_goodsedit.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/tfrm_typeedit.h"

#include <QLayout>
#include <QSplitter>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_goodsview::Tfrm_goodsview(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , typeTree_(new TypeTreeView(*this->context().db, TypeTree::Goods))
{
    setWindowTitle(u"货品资料查看"_s);
    typeTree_->setObjectName(u"goodsTypeTree"_s);
    typeTree_->setAccessibleName(u"货品类型"_s);
    auto* panes = new QSplitter(Qt::Horizontal);
    // replaceWidget hands back the layout item that held the grid, and the caller must delete it;
    // the grid then moves into the splitter on the right of the tree.
    delete layout()->replaceWidget(grid(), panes);
    panes->addWidget(typeTree_);
    panes->addWidget(grid());
    panes->setStretchFactor(1, 1);
    panes->setSizes({180, 820});
    addCommandButton(u"货品类型"_s, u"btn_goodstype"_s, [this] { editGoodsTypes(); });
    connect(typeTree_, &TypeTreeView::typeChosen, this, [this](const QString& code) { showType(code); });
    resize(1000, 620);
}

ListDeclaration Tfrm_goodsview::declaration() const
{
    return ListDeclaration{}
        .view(u"goods_st"_s)
        .idColumn(u"goodsid"_s)
        .hide({u"goodstypeid"_s})
        .showAs(u"编辑日期"_s, CellKind::Date)
        .decimals(u"库存下限"_s, 2)
        .countUnder(u"货品名称"_s)
        .hideSearch({u"goodstypeid"_s, u"单位"_s})
        .searchFirst(u"拼音码"_s)
        .onDoubleClick(RowActivation::Change)
        .notice(QString(notice::kChangeGoods))
        .announces(QString(notice::kChangeGoods))
        .voids(GoodsService::voidTarget())
        .report(u"item.frf"_s, PrintRoute::Direct);
}

void Tfrm_goodsview::showEvent(QShowEvent* event)
{
    ListWindow::showEvent(event);
    // The tree is filled on the first show, and again on later shows while it is still empty.
    if (typeTree_->topLevelItemCount() == 0) reloadTypeTree();
}

void Tfrm_goodsview::reloadTypeTree()
{
    try {
        typeTree_->reload();
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_goodsview::showType(const QString& code)
{
    try {
        // An empty code shows all rows; otherwise every type whose code starts with the chosen one
        // matches, so choosing 01 also lists goods of type 0102.
        if (code.isEmpty())
            grid()->open(listQuery().all());
        else
            grid()->open(listQuery().where({{{u"goodstypeid"_s}, ColumnCondition::Test::StartsWith, code}}));
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_goodsview::onAdd()
{
    try {
        // Without any goods type a new row could not be given one, so adding stops with a hint to
        // create types first.
        if (!GoodsService(*context().db, *context().catalog).hasGoodsTypes())
            return tell(u"请先添加项目类型"_s, u"点击本页面中的“货品类型”按钮进行添加！"_s);
    } catch (...) {
        return tellCurrentFailure();
    }
    ListWindow::onAdd();
}

std::unique_ptr<EditWindow> Tfrm_goodsview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // A new row gets no id but starts in the type currently chosen in the tree.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"goodsid"_s);
    return std::make_unique<Tfrm_goodsedit>(context(), id, typeTree_->currentCode(), this);
}

void Tfrm_goodsview::editGoodsTypes()
{
    try {
        // Without the p_base_edit right the type editor is not opened.
        if (!context().isGranted(u"p_base_edit"_s)) return tell(kNoEditRightText);
        Tfrm_typeedit editor(context(), TypeTree::Goods, this);
        context().runModal(editor);
    } catch (...) {
        return tellCurrentFailure();
    }
    // Reached only when no exception was thrown, so a failed type edit leaves the tree as it was.
    reloadTypeTree();
}

void Tfrm_goodsview::tellCurrentFailure()
{
    const FailureText failure = describeCurrentFailure();
    tell(failure.headline, failure.detail);
}

} // namespace cl
