/*
 * Imports a whole opening-stock sheet in one unit of work. It checks rights and that trading has
 * not begun, then validates every line (cell rules and known type codes) before writing anything.
 * Then, for each line, it finds or creates the catalogue goods, inserts the stock batch through
 * insertOpeningStock, and adds the InitalInventory entry. Any failure throws a Refusal naming the
 * sheet row, and nothing is committed. One journal line and the change notices go with the final
 * commit.
 */
#include "main/core/stock/opening_stock_import.h"

#include "common/db_error.h"
#include "common/lan_notice.h"
#include "main/core/goods/external_goods.h"
#include "main/core/goods/goods_identity.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/journal.h"
#include "main/core/services/time_id.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The refusal of a write that failed, with the row and the database's reason.
[[noreturn]] void refuseFailedWrite(const QString& headline, const QString& where)
{
    // Called only from the catch blocks below; the database's headline and detail follow the row
    // text.
    const FailureText failure = describeCurrentFailure();
    throw Refusal(headline, where + u'\n' + failure.headline + u'\n' + failure.detail);
}

} // namespace

QStringList OpeningStockImport::problemsOf(const QList<OpeningSheetLine>& lines)
{
    // The known type codes are read once, not once per line.
    QSet<QString> types;
    QSqlQuery known = db_.exec(u"SELECT typecode FROM goodstype"_s);
    while (known.next())
        types.insert(known.value(0).toString());
    known.finish();
    QStringList problems;
    for (const OpeningSheetLine& line : lines) {
        QString problem = openingLineProblem(line.cells);
        const QString type = line.cells.value(int(OpeningColumn::Type));
        // The type is checked only when the cells are otherwise fine. An empty type cell passes.
        if (problem.isEmpty() && !type.isEmpty() && !types.contains(type))
            problem = u"货品类型ID“%1”不存在"_s.arg(type);
        if (!problem.isEmpty()) problems << u"第%1行：%2"_s.arg(line.sheetRow).arg(problem);
    }
    return problems;
}

OpeningImportOutcome OpeningStockImport::run(const QList<OpeningSheetLine>& lines,
                                             const std::function<void(int done, int total)>& beforeLine)
{
    // An empty sheet is refused before any database work.
    if (lines.isEmpty()) throw Refusal(u"没有记录,不能录入!"_s);
    UnitOfWork work(db_);
    OpeningStockService(db_, catalog_).requireOpen();
    const QStringList problems = problemsOf(lines);
    if (!problems.isEmpty())
        throw Refusal(u"表格中有%1行不能导入,没有导入任何数据"_s.arg(problems.size()), problems.join(u'\n'));

    OpeningImportOutcome outcome;
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    for (const OpeningSheetLine& line : lines) {
        // Receives the number of lines done so far: 0 of 5 before the first line, 4 of 5 before
        // the last.
        if (beforeLine) beforeLine(outcome.entries, int(lines.size()));
        const OpeningSheetEntry e = openingEntryOf(line);
        const QString where = u"第%1行：%2(%3)"_s.arg(e.sheetRow).arg(e.name, e.storage);
        // Goods are matched on type, name, code, brand, unit and spec together; any difference
        // creates a new catalogue row.
        QString goodsId = findEqualGoods(db_, {e.typeCode, e.name, e.code, e.brand, e.unit, e.spec});
        if (goodsId.isEmpty()) {
            ExternalGoods goods;
            goods.name = e.name;
            goods.spec = e.spec;
            goods.unit = e.unit;
            goods.code = e.code;
            goods.brand = e.brand;
            goods.typeCode = e.typeCode;
            goods.catalogueSalePrice = Money(); // the origin stays empty, the costs 0
            try {
                goodsId = insertExternalGoodsRow(db_, goods);
            } catch (const DbError&) {
                refuseFailedWrite(u"您所添加的外部货品出错!数据录入失败!"_s, where);
            }
            ++outcome.goodsCreated;
        }
        // Also catches earlier lines of this same import. Exact duplicate lines were already
        // dropped, but two lines for the same goods and location with different costs refuse here.
        if (db_.exec(u"SELECT 1 FROM InitalInventory WHERE goodsid = ? AND storage = ?"_s,
                     {goodsId, e.storage})
                .next())
            throw Refusal(u"该货品在当前仓库中已经存在!不能重复添加"_s, where);
        bool inserted = false;
        try {
            inserted = insertOpeningStock(work, {goodsId, e.storage, e.cost, e.quantity, e.salePrice});
        } catch (const DbError&) {
            refuseFailedWrite(e.name + u"入库处理失败!"_s, where);
        }
        if (!inserted) throw Refusal(u"该货品在当前仓库中已有库存,不能再录入期初库存!"_s, where);
        try {
            // The amount comes from openingEntryOf, not from the sheet's amount column. The sale
            // price is stored as given, zero included.
            db_.execute(u"INSERT INTO InitalInventory (InitalInventoryid, goodsid, storage, cost, number, "
                        u"goodssum, saleprice, operate, operatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        {u"QCKC"_s + timeBasedId(), goodsId, e.storage, e.cost.toSqlText(),
                         e.quantity.toSqlText(), e.amount.toSqlText(), e.salePrice.toSqlText(),
                         CurrentOperator::name(), today});
        } catch (const DbError&) {
            refuseFailedWrite(u"加入期初库存表失败!"_s, where);
        }
        ++outcome.entries;
    }
    writeJournal(db_, u"期初库存"_s, u"增加"_s, u"Excel导入期初库存%1条"_s.arg(outcome.entries));
    work.noticeAfterCommit(QString(notice::kChangeStock));
    // The goods notice is queued only when new catalogue rows were made.
    if (outcome.goodsCreated > 0) work.noticeAfterCommit(QString(notice::kChangeGoods));
    try {
        work.commit();
    } catch (const DbError&) {
        // A failed commit has no row to name, so the row text is empty.
        refuseFailedWrite(u"处理失败!"_s, {});
    }
    return outcome;
}

} // namespace cl
