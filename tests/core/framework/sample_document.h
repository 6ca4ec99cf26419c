/*
 * Defines a small two-table document used to exercise the generic document editor.
 * createSampleTables builds a header table and a line table, and they must exist before a
 * SampleService is used. SampleService binds both tables to DocumentService with key and number
 * prefixes, a header sum, lock columns, a rights key and a notice, and refuses posting any line
 * with a negative quantity. SampleEditor puts a number and a remark field above the lines of a
 * DocumentWindow that owns the service. Both classes use the same LineColumns, so the grid and the
 * stored lines agree. Tests hand lines in through the editor's picked field, built by sampleLine.
 */
#pragma once

// A small document kind used only by the tests of the document editor: a header with a remark
// and a total, lines of goods with quantity, price and amount.

#include "main/core/framework/editor/document_window.h"

#include <QFormLayout>
#include <QLineEdit>

namespace cl::test {

// Creates the two tables of the sample document.
inline void createSampleTables(Database& db)
{
    // Every header column besides the key has a NOT NULL default, so a header written with only a
    // remark still inserts.
    db.execute(QStringLiteral(
        "CREATE TABLE sample_primary (id VARCHAR(50) PRIMARY KEY, number VARCHAR(30) NOT NULL DEFAULT '', "
        "remark VARCHAR(200) NOT NULL DEFAULT '', total NUMERIC(18,2) NOT NULL DEFAULT 0, "
        "posted VARCHAR(2) NOT NULL DEFAULT '', voided VARCHAR(2) NOT NULL DEFAULT '')"));
    // The database refuses a line without a quantity.
    db.execute(QStringLiteral(
        "CREATE TABLE sample_secondary (id VARCHAR(50) PRIMARY KEY, primaryid VARCHAR(50) NOT NULL, "
        "goods VARCHAR(100) NOT NULL DEFAULT '', quantity NUMERIC(18,3) NOT NULL CHECK (quantity <> 0), "
        "price NUMERIC(18,2) NOT NULL DEFAULT 0, amount NUMERIC(18,2) NOT NULL DEFAULT 0)"));
}

// Paired with rightsKey below as the refusal text, and kept visible so that tests can compare
// against it.
inline const QString kSampleRefusal = QStringLiteral("对不起,您没权限编辑样本单!请与系统管理员联系!");
// The only notice listed for the service, visible so that tests can check for it.
inline const QString kSampleNotice = QStringLiteral("Report:changesample");

class SampleService : public DocumentService {
public:
    // Header keys get the SPZ prefix, numbers SPD and line keys SPC. headerSums pairs the header
    // total with the lines' amount column, and lockedWhen names posted and voided.
    SampleService(Database& db, SchemaCatalog& catalog)
        : DocumentService(db, catalog,
                          {.header = QStringLiteral("sample_primary"),
                           .headerKey = QStringLiteral("id"),
                           .headerPrefix = QStringLiteral("SPZ"),
                           .numberColumn = QStringLiteral("number"),
                           .numberPrefix = QStringLiteral("SPD"),
                           .lines = QStringLiteral("sample_secondary"),
                           .lineKey = QStringLiteral("id"),
                           .linePrefix = QStringLiteral("SPC"),
                           .lineOwner = QStringLiteral("primaryid"),
                           .headerSums = {{QStringLiteral("total"), QStringLiteral("amount")}},
                           .lockedWhen = {QStringLiteral("posted"), QStringLiteral("voided")},
                           .rightsKey = QStringLiteral("p_base_edit"),
                           .refusal = kSampleRefusal,
                           .postRightsKey = {},
                           .postRefusal = {},
                           .lockedRefusal = {},
                           .journalModule = QStringLiteral("样本单"),
                           .notices = {kSampleNotice},
                           .postOnly = {}},
                          columns())
    {}

    // amount is declared as the product of quantity and price; the column order here matches
    // SampleColumn.
    static LineColumns columns()
    {
        return LineColumns{}
            .text(QStringLiteral("goods"), QStringLiteral("货品名称"))
            .quantity(QStringLiteral("quantity"), QStringLiteral("数量"))
            .money(QStringLiteral("price"), QStringLiteral("价格"))
            .product(QStringLiteral("amount"), QStringLiteral("金额"), QStringLiteral("quantity"),
                     QStringLiteral("price"));
    }

protected:
    // Posting marks the document; a line going out (negative quantity) fails it, like a short stock.
    void post(UnitOfWork& work, const Document& stored) override
    {
        // Every line is checked before the header is marked, so a refused post never reaches the
        // UPDATE; a line with quantity -1 throws first.
        for (const DocumentLine& line : stored.lines)
            if (line.number(QStringLiteral("quantity")) < Money())
                throw Refusal(QStringLiteral("库存处理失败！"));
        // The mark is written through the unit of work's database, so it belongs to the same work
        // as the rest of the post.
        work.db().execute(QStringLiteral("UPDATE sample_primary SET posted = '√' WHERE id = ?"), {stored.id});
    }
};

class SampleEditor : public DocumentWindow {
public:
    // Declares the caption, the service's line columns, a count under goods, sums under quantity
    // and amount, and the F2 save and F4 posting buttons; the window takes ownership of its
    // service.
    SampleEditor(FormContext context, Database& db, SchemaCatalog& catalog)
        : DocumentWindow(context,
                         DocumentDeclaration{}
                             .caption(QStringLiteral("样本单编辑"))
                             .lines(SampleService::columns())
                             .countUnder(QStringLiteral("goods"))
                             .sumUnder({QStringLiteral("quantity"), QStringLiteral("amount")})
                             .save(QStringLiteral("临时保存(F2)"))
                             .posting(QStringLiteral("保存结算(F4)")),
                         std::make_unique<SampleService>(db, catalog))
    {
        // The layout is installed on headerPanel, which takes the two line edits as children.
        auto* form = new QFormLayout(headerPanel());
        form->addRow(QStringLiteral("单号："), number);
        form->addRow(QStringLiteral("备注："), remark);
        // The number is produced by the service on save, so the field is read only.
        number->setReadOnly(true);
    }

    QLineEdit* number = new QLineEdit;
    QLineEdit* remark = new QLineEdit;
    std::optional<DocumentLine> picked; // what the picker hands "︾"

protected:
    void showHeader(const Document& document) override
    {
        // A new document has no number yet, so a placeholder text is shown in its place.
        number->setText(document.isNew() ? QStringLiteral("单号自动生成") : document.number);
        remark->setText(document.header.value(QStringLiteral("remark")).toString());
    }
    // Only the remark is handed back; the number and total are not edited here.
    QVariantMap headerValues() const override { return {{QStringLiteral("remark"), remark->text()}}; }
    // std::exchange hands the picked line over once and clears it, so a second call without a new
    // pick gets nullopt.
    std::optional<DocumentLine> newLine() override { return std::exchange(picked, std::nullopt); }
};

// The sample's line columns in order, and a line as the picker would hand it over.
enum SampleColumn { Goods, Quantity, Price, Amount };

// Money::parse is dereferenced unchecked, so callers must pass parsable numbers such as 2 or
// 12.50. Amount is left unset.
inline DocumentLine sampleLine(const QString& goods, const QString& quantity, const QString& price)
{
    DocumentLine line;
    line.values.insert(QStringLiteral("goods"), goods);
    line.setNumber(QStringLiteral("quantity"), *Money::parse(quantity));
    line.setNumber(QStringLiteral("price"), *Money::parse(price));
    return line;
}

} // namespace cl::test
