/*
 * Provides two fixed lists for the rights system: the nine rights-tree group names and the
 * catalogue of rights keys, each pairing a column name with a description and the schema version
 * that adds it. Both lists are function-local statics, built on the first call and returned by
 * const reference, so every caller shares one copy that nothing modifies afterwards. Every
 * description in the catalogue begins with one of the group names followed by "_", which ties each
 * key to a group of the tree.
 */
#include "main/core/schema/rights_catalogue.h"

using namespace Qt::StringLiterals;

namespace cl {

// Initialization of the local static happens once, on the first call, and C++ makes that
// initialization thread-safe; later calls only return the reference.
const QList<QString>& rightsTreeGroups()
{
    // Each catalogue description starts with exactly one of these nine strings, so the text before
    // the first "_" of a description is always found in this list.
    static const QList<QString> groups{u"系统设置"_s, u"基础资料"_s, u"采购管理"_s,
                                       u"货品销售"_s, u"维修管理"_s, u"仓库管理"_s,
                                       u"报表查询"_s, u"财务管理"_s, u"会员管理"_s};
    return groups;
}

// The catalogue has the same lifetime as rightsTreeGroups(): it is built once and shared by
// reference.
const QList<RightsKey>& rightsCatalogue()
{
    // Entries with two values leave addedInVersion at its default of 0, which marks a column of
    // the base table. The entries that name a version all sit at the end. Their versions never
    // decrease down the list (26, 29, 35, 37, 44, 47, 51, 54), so a later version never comes
    // before an earlier one. For example, p_CardGrade_view carries 29 and p_returnWashing_edit
    // carries 54. Column names are kept with their mixed case as written, e.g. p_SmsSet_edit.
    static const QList<RightsKey> keys{
        // System
        {u"p_worker_view"_s, u"系统设置_员工信息查看"_s},
        {u"p_worker_edit"_s, u"系统设置_员工信息编辑"_s},
        {u"p_journal_view"_s, u"系统设置_日志查看"_s},
        {u"p_journal_edit"_s, u"系统设置_日志删除"_s},
        {u"p_defaultvalue_edit"_s, u"系统设置_默认值设置"_s},
        {u"p_company_edit"_s, u"系统设置_公司信息设置"_s},
        {u"p_initialize_edit"_s, u"系统设置_初始化数据库"_s},
        // Reference data
        {u"p_base_edit"_s, u"基础资料_基础数据编辑"_s},
        {u"p_invoice_edit"_s, u"基础资料_发票类型编辑"_s},
        {u"p_provide_view"_s, u"基础资料_供应商查看"_s},
        {u"p_provide_edit"_s, u"基础资料_供应商编辑"_s},
        {u"p_client_view"_s, u"基础资料_客户信息查看"_s},
        {u"p_client_edit"_s, u"基础资料_客户信息编辑"_s},
        {u"p_cararchive_view"_s, u"基础资料_车辆信息查看"_s},
        {u"p_cararchive_edit"_s, u"基础资料_车辆信息编辑"_s},
        {u"p_goods_view"_s, u"基础资料_货品信息查看"_s},
        {u"p_goods_edit"_s, u"基础资料_货品信息编辑"_s},
        {u"p_lotgoodsedit_edit"_s, u"基础资料_货品批量录入"_s},
        {u"p_exceltogrid_view"_s, u"基础资料_导入自定义货品"_s},
        {u"p_item_view"_s, u"基础资料_维修项目查看"_s},
        {u"p_item_edit"_s, u"基础资料_维修项目编辑"_s},
        {u"p_itemgroup_view"_s, u"基础资料_维修项目组合查看"_s},
        {u"p_itemgroup_edit"_s, u"基础资料_维修项目组合编辑"_s},
        {u"p_outitem_view"_s, u"基础资料_外加工信息查看"_s},
        {u"p_outitem_edit"_s, u"基础资料_外加工信息编辑"_s},
        {u"p_otherserver_view"_s, u"基础资料_其它服务项目查看"_s},
        {u"p_otherserver_edit"_s, u"基础资料_其它服务项目编辑"_s},
        // Purchasing
        {u"p_stockreceive_view"_s, u"采购管理_采购入库查看"_s},
        {u"p_stockreceive_edit"_s, u"采购管理_采购入库编辑"_s},
        {u"p_stockreceive_verify"_s, u"采购管理_采购入库审核"_s},
        // Sales
        {u"p_sale_view"_s, u"货品销售_配件零售查看"_s},
        {u"p_sale_edit"_s, u"货品销售_配件零售编辑"_s},
        // Workshop
        {u"p_maintain_view"_s, u"维修管理_委托估价查看"_s},
        {u"p_maintain_edit"_s, u"维修管理_委托估价编辑"_s},
        {u"p_maintain_fast_view"_s, u"维修管理_快速开单查看"_s},
        {u"p_maintain_fast_edit"_s, u"维修管理_快速开单编辑"_s},
        {u"p_workcard_view"_s, u"维修管理_维修派工查看"_s},
        {u"p_workcard_edit"_s, u"维修管理_维修派工编辑"_s},
        {u"p_requisition_view"_s, u"维修管理_维修领料查看"_s},
        {u"p_requisition_edit"_s, u"维修管理_维修领料编辑"_s},
        {u"p_balance_view"_s, u"维修管理_维修结算查看"_s},
        {u"p_balance_edit"_s, u"维修管理_维修结算编辑"_s},
        {u"p_completeatate_view"_s, u"维修管理_维修竣工查看"_s},
        {u"p_completeatate_edit"_s, u"维修管理_维修竣工编辑"_s},
        {u"p_defeasancemaintain_edit"_s, u"维修管理_维修单作废"_s},
        {u"p_returnblance_edit"_s, u"维修管理_返结算"_s},
        {u"p_returncomplete_edit"_s, u"维修管理_返竣工"_s},
        {u"p_modsaleprice_edit"_s, u"维修管理_修改执行价格"_s},
        // Stock
        {u"p_stock_view"_s, u"仓库管理_库存查看"_s},
        {u"p_stock_edit"_s, u"仓库管理_库存编辑"_s},
        {u"p_flitting_view"_s, u"仓库管理_仓库调拨查看"_s},
        {u"p_flitting_edit"_s, u"仓库管理_仓库调拨编辑"_s},
        {u"p_numberlossover_view"_s, u"仓库管理_数量损溢查看"_s},
        {u"p_numberlossover_edit"_s, u"仓库管理_数量损溢编辑"_s},
        {u"p_moneylossover_view"_s, u"仓库管理_金额损溢查看"_s},
        {u"p_moneylossover_edit"_s, u"仓库管理_金额损溢编辑"_s},
        // Reports
        {u"p_detaillist_wxllmx"_s, u"报表查询_维修领料明细"_s},
        {u"p_detaillist_cgrkmx"_s, u"报表查询_采购入库明细"_s},
        {u"p_detaillist_hpxsmx"_s, u"报表查询_货品销售明细"_s},
        {u"p_detaillist_kctbmx"_s, u"报表查询_库存调拨明细"_s},
        {u"p_detaillist_kcslsymx"_s, u"报表查询_库存数量损溢明细"_s},
        {u"p_detaillist_kcjesymx"_s, u"报表查询_库存金额损溢明细"_s},
        {u"p_order_wxlld"_s, u"报表查询_维修领料单"_s},
        {u"p_order_cgrkd"_s, u"报表查询_采购入库单"_s},
        {u"p_order_xsckd"_s, u"报表查询_销售出库单"_s},
        {u"p_order_yyecblr"_s, u"报表查询_营业额/成本/利润"_s},
        {u"p_order_llcblr"_s, u"报表查询_领料成本/利润"_s},
        {u"p_order_sjdwxbb"_s, u"报表查询_时间段维修报表"_s},
        {u"p_order_gzpgetj"_s, u"报表查询_工组派工额统计"_s},
        {u"p_order_wxlxtj"_s, u"报表查询_维修类型统计"_s},
        {u"p_order_jcyyjtj"_s, u"报表查询_接车员业绩统计"_s},
        {u"p_order_gzcz"_s, u"报表查询_工组产值"_s},
        {u"p_order_cgpztj"_s, u"报表查询_采购（品种）统计"_s},
        {u"p_order_cggystj"_s, u"报表查询_采购（供应商）统计"_s},
        {u"p_order_xspztj"_s, u"报表查询_销售（品种）统计"_s},
        {u"p_order_xskhtj"_s, u"报表查询_销售（客户）统计"_s},
        {u"p_order_kcpztj"_s, u"报表查询_库存（品种）统计"_s},
        {u"p_order_ppyltj"_s, u"报表查询_品牌盈利统计"_s},
        {u"p_order_xfphb"_s, u"报表查询_消费排行榜"_s},
        // Money
        {u"p_entrustarrearage_clqksq"_s, u"财务管理_车辆欠款收取"_s},
        {u"p_entrustarrearage_hpxsqksq"_s, u"财务管理_货品销售欠款收取"_s},
        {u"p_entrustarrearage_cghqfk"_s, u"财务管理_采购后期付款"_s},
        // Messages and reminders
        {u"p_smssend_view"_s, u"会员管理_短信箱查看"_s},
        {u"p_smssend_edit"_s, u"会员管理_短信发送"_s},
        {u"p_SmsSet_edit"_s, u"会员管理_短信参数设置"_s},
        {u"p_remind_view"_s, u"维修管理_事件提醒查看"_s},
        {u"p_remind_edit"_s, u"维修管理_事件提醒编辑"_s},
        // Added by later schema versions, each granted to the administrator's rights row only.
        {u"p_StartStockAlarmFlag_view"_s, u"仓库管理_弹出库存预警"_s, 26},
        {u"p_startremindflag_view"_s, u"维修管理_弹出事件提醒"_s, 26},
        {u"p_CardGrade_view"_s, u"会员管理_会员等级查看"_s, 29},
        {u"p_CardGrade_edit"_s, u"会员管理_会员等级编辑"_s, 29},
        {u"p_ClubCard_view"_s, u"会员管理_会员查看"_s, 29},
        {u"p_ClubCard_edit"_s, u"会员管理_会员编辑"_s, 29},
        {u"p_CashWater_view"_s, u"财务管理_金额流水查看"_s, 29},
        {u"p_CardSave_edit"_s, u"会员管理_会员卡充值"_s, 29},
        {u"p_CardEdit_edit"_s, u"会员管理_会员信息变更"_s, 29},
        {u"p_ClearCard_edit"_s, u"会员管理_清卡"_s, 29},
        {u"p_costlook_view"_s, u"维修管理_查看成本价"_s, 29},
        {u"p_entrustarrearage_clqksqedit"_s, u"财务管理_车辆欠款收取编辑"_s, 29},
        {u"p_entrustarrearage_hpxsqksqedit"_s, u"财务管理_货品销售欠款收取编辑"_s, 29},
        {u"p_entrustarrearage_cghqfkedit"_s, u"财务管理_采购后期付款编辑"_s, 29},
        {u"p_PrintReport_edit"_s, u"报表查询_报表打印"_s, 35},
        {u"p_PrintStatements_edit"_s, u"维修管理_结算单打印"_s, 35},
        {u"p_PrintStockreceive_edit"_s, u"采购管理_采购单打印"_s, 35},
        {u"p_PrintSale_edit"_s, u"货品销售_销售单打印"_s, 35},
        {u"p_PrintEntrust_edit"_s, u"维修管理_委托单打印"_s, 35},
        {u"p_ExcelDerived_edit"_s, u"报表查询_EXCEL导出"_s, 35},
        {u"p_AccountBook_view"_s, u"财务管理_日常账本查看"_s, 37},
        {u"p_AccountBook_edit"_s, u"财务管理_日常账本编辑"_s, 37},
        {u"p_order_ysk"_s, u"报表查询_应收款查看"_s, 44},
        {u"p_order_yfk"_s, u"报表查询_应付款查看"_s, 44},
        {u"p_wordcardmoneyconfirm_edit"_s, u"维修管理_派工额确认"_s, 47},
        {u"p_InitialPassword_edit"_s, u"会员管理_密码初始化"_s, 51},
        {u"p_washingMetering_view"_s, u"维修管理_排号洗车查看"_s, 54},
        {u"p_washingMetering_edit"_s, u"维修管理_排号洗车编辑"_s, 54},
        {u"p_returnWashing_edit"_s, u"维修管理_排号洗车作废"_s, 54},
    };
    // The reference stays valid for the rest of the program because it points at the static.
    return keys;
}

} // namespace cl
