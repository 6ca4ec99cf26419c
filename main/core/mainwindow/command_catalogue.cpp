/*
 * Defines the fixed command table and the static menu and group-bar layouts that refer to it. Each
 * command has an id, a caption, a rights key, an edit key and a refusal text, and optionally a
 * window caption or a report kind. standard() builds the list and then inserts the
 * internal-message command. provideWindow later attaches one window factory per command id.
 * Lookups are linear scans by id, and menuPlaces and groupBar name commands and top menus by those
 * same strings.
 */
#include "main/core/mainwindow/command_catalogue.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Refusal texts for commands whose refusal differs from the kViewRefusal default of command().
const QString kTopUpRefusal = u"对不起,您没权限充值!请与系统管理员联系!"_s;
const QString kInitialiseRefusal = u"对不起,您没有权限编辑！请与系统管理员联系!"_s;
const QString kSmsSendRefusal = u"对不起,您没权限发送短信!请与系统管理员联系!"_s;

// The id starts equal to the caption, so ids stay unique only while captions do; the internal
// message below is the one command that changes its id.
Command command(const QString& caption, const QString& rightsKey, const QString& editKey,
                const QString& refusal = kViewRefusal)
{
    Command c;
    c.id = caption;
    c.caption = caption;
    c.rightsKey = rightsKey;
    c.editKey = editKey;
    c.refusal = refusal;
    return c;
}

// A command whose window has a caption of its own.
Command withWindowCaption(Command c, const QString& windowCaption)
{
    c.windowCaption = windowCaption;
    return c;
}

// Reports have no edit key. The kind number is not unique on its own: kind 1, for example, is used
// by both 维修领料明细 and 维修领料单.
Command report(const QString& caption, const QString& rightsKey, int kind, const QString& windowCaption)
{
    Command c = command(caption, rightsKey, QString());
    c.reportKind = kind;
    c.windowCaption = windowCaption;
    return c;
}

} // namespace

CommandCatalogue CommandCatalogue::standard()
{
    CommandCatalogue catalogue;
    // c aliases the catalogue's own vector, so the assignment below fills the catalogue that is
    // returned.
    auto& c = catalogue.commands_;
    // Rights keys may be shared, as 采购入库 and 采购退货 share p_stockreceive_view. The last three
    // entries must stay the main window commands, because the insertion below counts three back
    // from the end.
    c = {
        command(u"委托估价"_s, u"p_maintain_view"_s, u"p_maintain_edit"_s),
        command(u"维修派工"_s, u"p_workcard_view"_s, u"p_workcard_edit"_s),
        command(u"维修领料"_s, u"p_requisition_view"_s, u"p_requisition_edit"_s),
        command(u"维修竣工"_s, u"p_completeatate_view"_s, u"p_completeatate_edit"_s),
        command(u"维修结算"_s, u"p_balance_view"_s, u"p_balance_edit"_s),
        command(u"快速开单"_s, u"p_maintain_fast_view"_s, u"p_maintain_fast_edit"_s),
        command(u"采购入库"_s, u"p_stockreceive_view"_s, u"p_stockreceive_edit"_s),
        command(u"采购退货"_s, u"p_stockreceive_view"_s, u"p_stockreceive_edit"_s),
        command(u"配件零售"_s, u"p_sale_view"_s, u"p_sale_edit"_s),
        command(u"零售退货"_s, u"p_sale_view"_s, u"p_sale_edit"_s),
        command(u"库存查看"_s, u"p_stock_view"_s, u"p_stock_edit"_s),
        command(u"仓库调拨"_s, u"p_flitting_view"_s, u"p_flitting_edit"_s),
        command(u"数量损溢"_s, u"p_numberlossover_view"_s, u"p_numberlossover_edit"_s),
        command(u"金额损溢"_s, u"p_moneylossover_view"_s, u"p_moneylossover_edit"_s),
        command(u"期初库存"_s, u"p_stock_edit"_s, u"p_stock_edit"_s), // stock is created here
        command(u"货品信息"_s, u"p_goods_view"_s, u"p_goods_edit"_s),
        command(u"货品批量录入"_s, u"p_lotgoodsedit_edit"_s, u"p_lotgoodsedit_edit"_s),
        command(u"导入自定义货品"_s, u"p_exceltogrid_view"_s, QString()),
        command(u"货品类型"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"客户信息"_s, u"p_client_view"_s, u"p_client_edit"_s),
        command(u"车辆信息"_s, u"p_cararchive_view"_s, u"p_cararchive_edit"_s),
        command(u"供应商信息"_s, u"p_provide_view"_s, u"p_provide_edit"_s),
        command(u"员工信息"_s, u"p_worker_view"_s, u"p_worker_edit"_s),
        command(u"维修项目信息"_s, u"p_item_view"_s, u"p_item_edit"_s),
        command(u"维修项目分类"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"维修项目组合"_s, u"p_itemgroup_view"_s, u"p_itemgroup_edit"_s),
        command(u"外加工信息"_s, u"p_outitem_view"_s, u"p_outitem_edit"_s),
        command(u"其它服务项目"_s, u"p_otherserver_view"_s, u"p_otherserver_edit"_s),
        withWindowCaption(command(u"汽车类型"_s, u"p_base_edit"_s, u"p_base_edit"_s, kEditRefusal),
                          u"汽车类型查看"_s),
        command(u"汽车品牌"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"汽车颜色"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"维修类型"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"保险公司"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"部门工组"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"货位编辑"_s, u"p_base_edit"_s, QString(), kEditRefusal),
        command(u"会员卡等级设置"_s, u"p_CardGrade_view"_s, u"p_CardGrade_edit"_s),
        command(u"会员卡信息"_s, u"p_ClubCard_view"_s, u"p_ClubCard_edit"_s),
        command(u"会员卡信息查看"_s, QString(), QString()),
        command(u"会员卡充值"_s, u"p_CardSave_edit"_s, QString(), kTopUpRefusal),
        command(u"洗车充值"_s, u"p_CardSave_edit"_s, QString(), kTopUpRefusal),
        command(u"洗车排号"_s, u"p_washingMetering_view"_s, u"p_washingMetering_edit"_s),
        command(u"会员卡清卡"_s, u"p_ClearCard_edit"_s, QString()),
        command(u"启动自动排号系统"_s, QString(), QString()),
        command(u"关闭自动排号系统"_s, QString(), QString()),
        withWindowCaption(command(u"金额流水"_s, u"p_CashWater_view"_s, QString()), u"金额流水表"_s),
        command(u"日常账本"_s, u"p_AccountBook_view"_s, u"p_AccountBook_edit"_s),
        command(u"默认值设置"_s, u"p_defaultvalue_edit"_s, QString()),
        command(u"短信参数设置"_s, u"p_SmsSet_edit"_s, QString(), kEditRefusal),
        command(u"密码修改"_s, QString(), QString()),
        command(u"数据备份"_s, QString(), QString()),
        command(u"数据恢复"_s, QString(), QString()),
        command(u"日志查看"_s, u"p_journal_view"_s, u"p_journal_edit"_s),
        command(u"初始化数据库"_s, u"p_initialize_edit"_s, QString(), kInitialiseRefusal),
        command(u"公司信息设置"_s, u"p_company_edit"_s, QString()),
        command(u"打开COM口"_s, QString(), QString()),
        command(u"关闭COM口"_s, QString(), QString()),
        command(u"消息箱"_s, QString(), QString()),
        command(u"事件提醒"_s, u"p_remind_view"_s, u"p_remind_edit"_s, kEditRefusal),
        command(u"当前电脑信息"_s, QString(), QString()),
        command(u"短信发送"_s, u"p_smssend_edit"_s, QString(), kSmsSendRefusal),
        command(u"短信箱"_s, u"p_smssend_view"_s, u"p_smssend_edit"_s),

        report(u"维修领料明细"_s, u"p_detaillist_wxllmx"_s, 1, u"维修领料明细"_s),
        report(u"采购入库明细"_s, u"p_detaillist_cgrkmx"_s, 2, u"采购入库明细"_s),
        report(u"货品销售明细"_s, u"p_detaillist_hpxsmx"_s, 3, u"货品销售明细"_s),
        report(u"库存调拨明细"_s, u"p_detaillist_kctbmx"_s, 21, u"库存调拨明细"_s),
        report(u"库存数量损溢明细"_s, u"p_detaillist_kcslsymx"_s, 22, u"库存数量损溢明细"_s),
        report(u"库存金额损溢明细"_s, u"p_detaillist_kcjesymx"_s, 23, u"库存金额损溢明细"_s),
        report(u"维修领料单"_s, u"p_order_wxlld"_s, 1, u"领料单查询"_s),
        report(u"采购入库单"_s, u"p_order_cgrkd"_s, 2, u"采购单查询"_s),
        report(u"销售出库单"_s, u"p_order_xsckd"_s, 3, u"销售单查询"_s),
        report(u"营业额/成本/利润"_s, u"p_order_yyecblr"_s, 4, u"营业额/成本/利润查询"_s),
        report(u"领料成本/利润"_s, u"p_order_llcblr"_s, 5, u"领料成本利润查询"_s),
        report(u"时间段维修报表"_s, u"p_order_sjdwxbb"_s, 6, u"时间段维修报表查询"_s),
        report(u"工组派工额统计"_s, u"p_order_gzpgetj"_s, 7, u"工组派工额统计"_s),
        report(u"维修类型统计"_s, u"p_order_wxlxtj"_s, 8, u"按维修类型统计"_s),
        report(u"接车员业绩统计"_s, u"p_order_jcyyjtj"_s, 9, u"接车员业绩统计"_s),
        report(u"工组产值"_s, u"p_order_gzcz"_s, 10, u"工组产值统计"_s),
        report(u"采购（品种）统计"_s, u"p_order_cgpztj"_s, 11, u"采购(品种)统计_审核过的采购单"_s),
        report(u"采购（供应商）统计"_s, u"p_order_cggystj"_s, 12, u"采购供应商统计"_s),
        report(u"销售（品种）统计"_s, u"p_order_xspztj"_s, 13, u"销售品种统计"_s),
        report(u"销售（客户）统计"_s, u"p_order_xskhtj"_s, 14, u"销售客户统计"_s),
        report(u"库存（品种）统计"_s, u"p_order_kcpztj"_s, 15, u"库存品种统计"_s),
        report(u"品牌盈利统计"_s, u"p_order_ppyltj"_s, 16, u"品牌盈利统计"_s),
        report(u"消费排行榜"_s, u"p_order_xfphb"_s, 20, u"消费排行榜"_s),
        report(u"阶段应收款统计"_s, u"p_order_ysk"_s, 24, u"阶段应收款查询_只统计已结算的欠款单子"_s),
        report(u"阶段应付款统计"_s, u"p_order_yfk"_s, 25, u"应付款查询"_s),
        report(u"应收款统计"_s, u"p_order_yfk"_s, 26, u"时间点应付款查询_只统计已结算单子"_s),
        report(u"车辆欠款收取"_s, u"p_entrustarrearage_clqksq"_s, 17, u"维修车辆欠款收取"_s),
        report(u"货品销售欠款收取"_s, u"p_entrustarrearage_hpxsqksq"_s, 18, u"货品销售欠款收取"_s),
        report(u"采购后期付款"_s, u"p_entrustarrearage_cghqfk"_s, 19, u"采购后期付款"_s),

        // Commands of the main window itself.
        command(u"使用说明"_s, QString(), QString()),
        command(u"关于软件"_s, QString(), QString()),
        command(u"退出系统"_s, QString(), QString()),
    };
    // The internal message of the auxiliary menu shares its caption with the SMS command.
    Command internalMessage = command(u"短信发送"_s, QString(), QString());
    // It keeps the caption 短信发送 but gets its own id, so find("短信发送") still reaches the SMS command
    // and menuPlaces refers to this one as 内部消息发送.
    internalMessage.id = u"内部消息发送"_s;
    // With N entries it lands at index N-3, after 采购后期付款 and before 使用说明, 关于软件 and 退出系统. The size
    // is cast to ptrdiff_t so the iterator arithmetic stays signed.
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(c.size()) - 3, internalMessage);
    return catalogue;
}

void CommandCatalogue::provideWindow(const QString& id, WindowFactory window)
{
    Command* command = find(id);
    // An unknown id is a programming error and throws, rather than leaving a command silently
    // without a window.
    if (!command) throw std::logic_error("no such command: " + id.toStdString());
    // Each command takes exactly one factory; a second call for the same id throws instead of
    // replacing the first.
    if (command->window) throw std::logic_error("the command has a window already: " + id.toStdString());
    command->window = std::move(window);
}

const Command* CommandCatalogue::find(const QString& id) const
{
    // A linear scan that returns the first command whose id matches, or nullptr when none does.
    const auto it =
        std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.id == id; });
    return it == commands_.end() ? nullptr : &*it;
}

Command* CommandCatalogue::find(const QString& id)
{
    // Reuses the const search. Casting the const away is sound here because this overload is only
    // called on a non-const catalogue.
    return const_cast<Command*>(std::as_const(*this).find(id));
}

const QStringList& CommandCatalogue::topMenus()
{
    // A function-local static: the sixteen top menu captions are built on the first call, and
    // later calls return the same list.
    static const QStringList menus{u"采购管理"_s, u"货品销售"_s, u"维修管理"_s,   u"快速开单"_s,
                                   u"仓库管理"_s, u"基础信息"_s, u"会员卡设置"_s, u"系统设置"_s,
                                   u"明细查看"_s, u"单据查询"_s, u"统计报表"_s,   u"财务管理"_s,
                                   u"短信发送"_s, u"辅助功能"_s, u"帮助"_s,       u"退出"_s};
    return menus;
}

const std::vector<MenuPlace>& CommandCatalogue::menuPlaces()
{
    // The lambda runs once, on the first call, and initialises the static vector.
    static const std::vector<MenuPlace> places = [] {
        std::vector<MenuPlace> p;
        // Pushes one MenuPlace per id in the order listed. An empty submenu means the command sits
        // directly under the top menu.
        const auto add = [&p](const QString& menu, const QString& submenu, const QStringList& ids,
                              bool hidden = false) {
            for (const QString& id : ids)
                p.push_back({menu, submenu, id, hidden});
        };
        add(u"采购管理"_s, {}, {u"采购入库"_s, u"采购退货"_s});
        add(u"货品销售"_s, {}, {u"配件零售"_s, u"零售退货"_s});
        add(u"维修管理"_s, {}, {u"委托估价"_s, u"维修派工"_s, u"维修领料"_s, u"维修竣工"_s, u"维修结算"_s});
        add(u"快速开单"_s, {}, {u"快速开单"_s});
        add(u"仓库管理"_s, {}, {u"库存查看"_s, u"仓库调拨"_s});
        // A menu may take several add calls, and places keep call order; so 库存查看 and 仓库调拨 come
        // before the 仓库损溢 entries.
        add(u"仓库管理"_s, u"仓库损溢"_s, {u"数量损溢"_s, u"金额损溢"_s});
        add(u"基础信息"_s, u"车辆"_s, {u"汽车类型"_s, u"汽车品牌"_s, u"汽车颜色"_s, u"车辆信息"_s});
        add(u"基础信息"_s, u"维修"_s,
            {u"维修类型"_s, u"维修项目分类"_s, u"维修项目信息"_s, u"外加工信息"_s, u"维修项目组合"_s});
        add(u"基础信息"_s, {},
            {u"其它服务项目"_s, u"保险公司"_s, u"部门工组"_s, u"客户信息"_s, u"供应商信息"_s, u"员工信息"_s,
             u"货品类型"_s, u"货品信息"_s, u"货位编辑"_s, u"期初库存"_s});
        add(u"会员卡设置"_s, {},
            {u"会员卡等级设置"_s, u"会员卡信息"_s, u"会员卡信息查看"_s, u"洗车排号"_s, u"会员卡充值"_s,
             u"洗车充值"_s, u"会员卡清卡"_s, u"启动自动排号系统"_s, u"关闭自动排号系统"_s});
        add(u"系统设置"_s, {},
            {u"默认值设置"_s, u"密码修改"_s, u"数据备份"_s, u"数据恢复"_s, u"日志查看"_s, u"初始化数据库"_s,
             u"公司信息设置"_s, u"打开COM口"_s, u"关闭COM口"_s});
        add(u"明细查看"_s, {},
            {u"维修领料明细"_s, u"采购入库明细"_s, u"货品销售明细"_s, u"库存调拨明细"_s,
             u"库存数量损溢明细"_s, u"库存金额损溢明细"_s});
        add(u"单据查询"_s, {}, {u"维修领料单"_s, u"采购入库单"_s, u"销售出库单"_s});
        add(u"统计报表"_s, {},
            {u"营业额/成本/利润"_s, u"领料成本/利润"_s, u"时间段维修报表"_s, u"工组派工额统计"_s,
             u"维修类型统计"_s, u"接车员业绩统计"_s, u"工组产值"_s});
        add(u"统计报表"_s, u"仓库进出统计"_s,
            {u"采购（品种）统计"_s, u"采购（供应商）统计"_s, u"销售（品种）统计"_s, u"销售（客户）统计"_s,
             u"库存（品种）统计"_s});
        // 品牌盈利统计 is placed under 仓库进出统计 but flagged hidden.
        add(u"统计报表"_s, u"仓库进出统计"_s, {u"品牌盈利统计"_s}, true);
        add(u"统计报表"_s, u"客户服务统计"_s, {u"消费排行榜"_s});
        add(u"财务管理"_s, {},
            {u"阶段应收款统计"_s, u"阶段应付款统计"_s, u"应收款统计"_s, u"车辆欠款收取"_s,
             u"货品销售欠款收取"_s, u"采购后期付款"_s, u"日常账本"_s, u"金额流水"_s});
        add(u"短信发送"_s, {}, {u"短信发送"_s, u"短信参数设置"_s, u"短信箱"_s});
        add(u"辅助功能"_s, {}, {u"消息箱"_s});
        // The hidden place uses the id given to the inserted internal-message command, not its
        // caption.
        add(u"辅助功能"_s, {}, {u"内部消息发送"_s}, true);
        // A separate call, so the hidden entry above stays between 消息箱 and 货品批量录入 in place order.
        add(u"辅助功能"_s, {}, {u"货品批量录入"_s, u"导入自定义货品"_s, u"事件提醒"_s, u"当前电脑信息"_s});
        add(u"帮助"_s, {}, {u"使用说明"_s, u"关于软件"_s});
        add(u"退出"_s, {}, {u"退出系统"_s});
        return p;
    }();
    return places;
}

const std::vector<GroupBarGroup>& CommandCatalogue::groupBar()
{
    // Each group pairs a group-bar caption with a topMenus entry, which need not match: 会员卡管理 uses
    // 会员卡设置, and 销售管理 uses 货品销售.
    static const std::vector<GroupBarGroup> groups{
        {u"维修管理"_s, u"维修管理"_s, true},  {u"会员卡管理"_s, u"会员卡设置"_s, true},
        {u"采购管理"_s, u"采购管理"_s, true},  {u"仓库管理"_s, u"仓库管理"_s, true},
        {u"快速开单"_s, u"快速开单"_s, false}, {u"销售管理"_s, u"货品销售"_s, false},
        {u"财务管理"_s, u"财务管理"_s, false}, {u"基础信息"_s, u"基础信息"_s, false},
        {u"明细查看"_s, u"明细查看"_s, false}, {u"系统设置"_s, u"系统设置"_s, false},
    };
    return groups;
}

QString CommandCatalogue::groupBarCaption(const Command& command)
{
    // Only 货位编辑 shows a different text on the group bar (货品编辑); every other command shows its
    // caption.
    return command.id == u"货位编辑"_s ? u"货品编辑"_s : command.caption;
}

} // namespace cl
