/*
 * Builds the picker declarations the windows start from, each one a chain of builder calls on a
 * fresh PickerDeclaration. Each sets the view and its id column, a caption, the hidden columns,
 * the columns the search box looks in for Chinese and for other text, and sometimes a type tree
 * and a search label. Conditions added with always() narrow every query the picker runs, while
 * list.width fixes one column's width. The functions with parameters add a condition only when the
 * parameter asks for one, so the default call lists the whole view.
 */
#include "main/core/framework/picker/picker_catalogue.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

using Test = ColumnCondition::Test;

} // namespace

PickerDeclaration goodsPicker()
{
    // goodstypeid is hidden from the grid yet still named as the column the goods type tree
    // filters by.
    PickerDeclaration declared = PickerDeclaration{}
                                     .view(u"goods_st"_s, u"goodsid"_s)
                                     .caption(u"货品查询"_s)
                                     .hide({u"goodstypeid"_s})
                                     .searchBy({u"货品名称"_s}, {u"拼音码"_s})
                                     .typeTree(TypeTree::Goods, u"goodstypeid"_s);
    declared.list.width(u"货品名称"_s, 160);
    return declared;
}

PickerDeclaration stockBatchPicker(const QString& storage, bool hideZeroStock)
{
    PickerDeclaration declared = PickerDeclaration{}
                                     .view(u"stock_st"_s, u"stockid"_s)
                                     .caption(u"库存货品查询"_s)
                                     .hide({u"goodstypeid"_s, u"goodsid"_s, u"stockreceivesecondaryid"_s,
                                            u"成本"_s, u"销售数量"_s, u"库存下限"_s})
                                     .searchBy({u"货品名称"_s}, {u"拼音码"_s})
                                     .typeTree(TypeTree::Goods, u"goodstypeid"_s);
    // An empty storage adds no condition, so batches of every location are listed.
    if (!storage.isEmpty()) declared.always({{u"货位"_s}, Test::Equals, storage});
    // Above 0 drops batches whose 库存数量 is zero or less.
    if (hideZeroStock) declared.always({{u"库存数量"_s}, Test::Above, 0});
    declared.list.width(u"货品名称"_s, 160);
    return declared;
}

PickerDeclaration repairItemPicker(const QString& carType)
{
    PickerDeclaration declared = PickerDeclaration{}
                                     .view(u"itemsecondary_st"_s, u"itemsecondaryid"_s)
                                     .caption(u"维修项目查询"_s)
                                     .hide({u"itemid"_s, u"itemtypeid"_s, u"cartypeid"_s})
                                     .searchBy({u"项目名称"_s}, {u"拼音码"_s})
                                     .typeTree(TypeTree::Items, u"itemtypeid"_s)
                                     .searchLabel(u"项目名称(简码)："_s);
    // The car type is trimmed before the test, so a value of only spaces adds no condition and "
    // 轿车 " searches for "轿车".
    if (!carType.trimmed().isEmpty()) declared.always({{u"汽车类型"_s}, Test::Contains, carType.trimmed()});
    declared.list.width(u"项目名称"_s, 160);
    return declared;
}

PickerDeclaration clientPicker()
{
    // A registration number begins with a Chinese province character; Latin letters are a name's
    // pinyin initials or part of a number.
    return PickerDeclaration{}
        .view(u"client_st"_s, u"clientid"_s)
        .caption(u"客户查询"_s)
        .hide({u"照片"_s, u"拼音码"_s})
        .searchBy({u"客户名称"_s, u"车牌号码"_s}, {u"拼音码"_s, u"客户名称"_s, u"车牌号码"_s, u"手机"_s})
        .searchLabel(u"客户名称(车牌)："_s);
}

PickerDeclaration vehiclePicker()
{
    return PickerDeclaration{}
        .view(u"cararchive_st"_s, u"cararchiveid"_s)
        .caption(u"车辆查询"_s)
        .hide({u"拼音码"_s})
        .searchBy({u"车牌号码"_s, u"客户名称"_s}, {u"车牌号码"_s, u"拼音码"_s, u"客户名称"_s, u"手机"_s})
        .searchLabel(u"车牌号码(客户)："_s);
}

PickerDeclaration supplierPicker()
{
    return PickerDeclaration{}
        .view(u"provide_st"_s, u"provideid"_s)
        .caption(u"供应商查询"_s)
        .hide({u"操作员"_s, u"日期"_s})
        .searchBy({u"供应商名称"_s}, {u"拼音码"_s, u"供应商名称"_s, u"电话"_s, u"手机"_s})
        .searchLabel(u"供应商名称："_s);
}

PickerDeclaration employeePicker()
{
    // The 状态 condition keeps employees whose status is 正常 out of reach of any search text.
    return PickerDeclaration{}
        .view(u"worker_st"_s, u"workerid"_s)
        .caption(u"员工查询"_s)
        .hide({u"登录地址"_s})
        .always({{u"状态"_s}, Test::Equals, u"正常"_s})
        .searchBy({u"员工姓名"_s}, {u"员工姓名"_s, u"员工编号"_s})
        .searchLabel(u"员工姓名(编号)："_s);
}

} // namespace cl
