/*
 * Base fixture for the stock tests. Its helpers write goods, batches, transfers and counts
 * straight into their tables with SQL, bypassing the services, and read batch columns back as
 * Money text. The post helper wraps a StockPostings in a UnitOfWork under the administrator's
 * name, and failureOf turns a posting failure into its headline. Columns the tests do not vary are
 * filled with fixed values, such as goods type T1, goods HP1 and the first location in counts.
 */
#pragma once

#include "common/unit_of_work.h"
#include "main/core/stock/stock_postings.h"
#include "tests/core/framework/form_fixture.h"

#include <QSqlQuery>

namespace cl::test {

// A database with the administrator logged in and the helpers the stock tests share: goods,
// batches, the shop's stock settings and documents written straight into their tables.
class StockTest : public FormWindowTest {
protected:
    // The margin and decimals feed derived prices: at margin 30 and 2 decimals, cost 4 is priced 4
    // / 0.7 = 5.71.
    void addGoods(const QString& id, const QString& name, const QString& margin = QStringLiteral("30"),
                  int digits = 2)
    {
        db().execute(
            QStringLiteral("INSERT INTO goods (goodsid, goodsname, goodstypeid, profitmargin, digit, "
                           "defeasance) VALUES (?, ?, 'T1', ?, ?, '')"),
            {id, name, margin, digits});
    }
    // Writes a batch with nothing sold. A receipt line links the batch to a purchase line; a
    // receipt averages into the batch carrying its own line, and other receipts make a new batch.
    // Empty means no link.
    void addBatch(const QString& stockId, const QString& goodsId, const QString& storage,
                  const QString& quantity, const QString& cost, const QString& price = QStringLiteral("0"),
                  const QString& receiveLine = QString())
    {
        db().execute(
            QStringLiteral("INSERT INTO stock (stockid, goodsid, storage, stocknumber, cost, saleprice, "
                           "salenumber, stockreceivesecondaryid) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
            {stockId, goodsId, storage, quantity, cost, price, receiveLine});
    }
    // Updates every defaultvalue row: whether prices follow costs, and whether issuing beyond
    // stock is allowed.
    void setStockFlags(bool derivePrices, bool zeroStockAllowed)
    {
        db().execute(QStringLiteral("UPDATE defaultvalue SET salepricechangeflg = ?, zerostockflag = ?"),
                     {derivePrices ? 1 : 0, zeroStockAllowed ? 1 : 0});
    }
    // A batch's column as text with the given decimals ("12.50").
    QString batch(const QString& stockId, const QString& column, int decimals = 2)
    {
        // The column name is spliced into the SQL, so it must be a column name and never data.
        const QVariant v = db().scalar(
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM stock WHERE stockid = ?"), {stockId});
        // "none" when no batch has that id.
        return v.isValid() ? Money::fromSqlValue(v).toString(decimals) : QStringLiteral("none");
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        // A query with no value gives 0.
        return db().scalar(sql, params).toInt();
    }

    void addTransfer(const QString& id)
    {
        // Empty verify and defeasance mean the transfer is neither posted nor voided; the tests
        // set '√' in them for posted and voided.
        db().execute(QStringLiteral("INSERT INTO flittingprimary (flittingprimaryid, flittingorder, operate, "
                                    "verify, defeasance) VALUES (?, ?, '管理员', '', '')"),
                     {id, QStringLiteral("TBD") + id});
    }
    void addTransferLine(const QString& transferId, const QString& lineId, const QString& goodsId,
                         const QString& fromStock, const QString& from, const QString& to,
                         const QString& quantity, const QString& cost)
    {
        // outstockid is the source batch the line takes from.
        db().execute(
            QStringLiteral(
                "INSERT INTO flittingsecondary (flittingsecondaryid, flittingprimaryid, goodsid, "
                "goodsname, flittingcost, flittingnumber, flittingoutstorage, "
                "flittinginstorage, outstockid, verify) VALUES (?, ?, ?, '机油', ?, ?, ?, ?, ?, '')"),
            {lineId, transferId, goodsId, cost, quantity, from, to, fromStock});
    }
    void addQuantityCount(const QString& id, const QString& stockId, const QString& loss, const QString& gain,
                          const QString& lineId = QString())
    {
        // The line's id defaults to the header id plus "L". Loss and gain are quantities taken
        // from, or added to, the named batch.
        db().execute(QStringLiteral("INSERT INTO numberlossoverprimary (numberlossoverprimaryid, "
                                    "numberlossoverorder, verify, defeasance) VALUES (?, ?, '', '')"),
                     {id, QStringLiteral("SSD") + id});
        db().execute(
            QStringLiteral("INSERT INTO numberlossoversecondary (numberlossoversecondaryid, "
                           "numberlossoverprimaryid, goodsid, goodsname, storage, stockid, lossnumber, "
                           "overnumber, verify) VALUES (?, ?, 'HP1', '机油', '一号库', ?, ?, ?, '')"),
            {lineId.isEmpty() ? id + QStringLiteral("L") : lineId, id, stockId, loss, gain});
    }

    // Runs one posting in a unit of work of its own: committed when it succeeds, rolled back
    // when it throws (the exception goes on to the test).
    template <typename Posting> void post(Posting posting)
    {
        UnitOfWork work(db());
        // Postings record this name as the verifying user, which the receipt test reads back.
        StockPostings postings(work, *catalog, QStringLiteral("管理员"));
        posting(postings);
        work.commit();
    }
    // The headline of a posting's failure; empty when it succeeded.
    template <typename Posting> QString failureOf(Posting posting)
    {
        try {
            post(posting);
        } catch (const StockPostingFailed& failed) {
            // Only StockPostingFailed becomes a headline; any other exception goes on to the test.
            return failed.headline;
        }
        return {};
    }
};

} // namespace cl::test
