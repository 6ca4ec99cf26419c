/*
 * Registers the five stock commands with the catalogue by their captions. Each caption is paired
 * with a factory that builds the command's window from the environment's form context and the
 * given parent. The three stock document kinds share one list window class and differ only in the
 * kind passed to it. The stock view and the opening-stock view each have their own class.
 */
#include "main/core/stock/stock_commands.h"

#include "main/core/stock/stock_document_list.h"
#include "main/core/stock/tfrm_initalinventoryview.h"
#include "main/core/stock/tfrm_stockview.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerStockCommands(CommandCatalogue& catalogue)
{
    // A factory runs only when its command is opened, and each call returns a new window owned by
    // the returned pointer.
    catalogue.provideWindow(u"库存查看"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_stockview>(env.form, false, parent);
                            });
    catalogue.provideWindow(
        u"仓库调拨"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<StockDocumentList>(env.form, StockDocumentKind::Transfer, parent);
        });
    catalogue.provideWindow(
        u"数量损溢"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<StockDocumentList>(env.form, StockDocumentKind::QuantityCount, parent);
        });
    catalogue.provideWindow(
        u"金额损溢"_s, [](const CommandEnvironment& env, const Command&, QWidget* parent) {
            return std::make_unique<StockDocumentList>(env.form, StockDocumentKind::CostCount, parent);
        });
    catalogue.provideWindow(u"期初库存"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_InitalInventoryview>(env.form, parent);
                            });
}

} // namespace cl
