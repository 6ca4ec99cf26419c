/*
 * Reads and checks opening-stock sheets. The first row's headings are matched by text to the
 * twelve columns. Each later row becomes a line of twelve trimmed cells, with the first problem
 * found in it; blank rows and exact duplicate rows are dropped. openingEntryOf turns a line into
 * rounded numbers and text ready for storage.
 */
#include "main/core/stock/opening_stock_sheet.h"

#include "common/gbk.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The goods and stock text columns hold at most this many GBK bytes; the type code more.
constexpr int kTextBytes = 50;
constexpr int kTypeBytes = 200;

// These cells must be non-empty on each line, and their headings must be in the first row.
const QList<OpeningColumn> kRequired{OpeningColumn::Name, OpeningColumn::Cost, OpeningColumn::Quantity,
                                     OpeningColumn::Storage};

std::optional<Money> numberIn(const QString& cell)
{
    return Money::parse(cell);
}

} // namespace

QString openingHeading(OpeningColumn column)
{
    static const QStringList headings{u"货品类型ID"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s,
                                      u"品牌"_s,       u"单位"_s,     u"产地"_s,     u"成本"_s,
                                      u"数量"_s,       u"金额"_s,     u"售价"_s,     u"货位"_s};
    // The index is the OpeningColumn value, so this list's order must follow the enum's order.
    return headings.at(int(column));
}

QString openingLineProblem(const QStringList& cells)
{
    const auto cell = [&cells](OpeningColumn c) { return cells.value(int(c)); };
    for (const OpeningColumn c : kRequired)
        if (cell(c).isEmpty()) return u"缺少%1"_s.arg(openingHeading(c));
    for (const OpeningColumn c : {OpeningColumn::Cost, OpeningColumn::Quantity, OpeningColumn::SalePrice}) {
        // An empty sale price is allowed; the price is derived when the stock is written.
        if (c == OpeningColumn::SalePrice && cell(c).isEmpty()) continue; // no price: derived
        const std::optional<Money> value = numberIn(cell(c));
        if (!value) return u"%1“%2”不是数字"_s.arg(openingHeading(c), cell(c));
        // Zero passes here; only the quantity must be above zero.
        if (*value < Money()) return u"%1不能是负数"_s.arg(openingHeading(c));
    }
    // Parsing already succeeded above, so the dereference has a value. The quantity is rounded to
    // three decimals, so 0.0004 becomes 0 and is refused.
    if (numberIn(cell(OpeningColumn::Quantity))->rounded(3) <= Money()) return u"数量必须大于0"_s;
    for (int c = 0; c < kOpeningColumnCount; ++c) {
        const auto column = OpeningColumn(c);
        if (column == OpeningColumn::Cost || column == OpeningColumn::Quantity ||
            column == OpeningColumn::Amount || column == OpeningColumn::SalePrice)
            continue;
        const int limit = column == OpeningColumn::Type ? kTypeBytes : kTextBytes;
        // Lengths are counted in GBK bytes, where a Chinese character takes two. For example, 26
        // Chinese characters make 52 bytes, which is over the 50-byte limit.
        if (gbk::byteLength(cell(column)) > limit)
            return u"%1超过%2个字节"_s.arg(openingHeading(column)).arg(limit);
    }
    return {};
}

QList<OpeningSheetLine> readOpeningSheet(const Sheet& sheet)
{
    const QStringList headings = sheet.rows.value(0);
    QList<int> columns;
    for (int c = 0; c < kOpeningColumnCount; ++c) {
        int found = -1;
        // Headings are compared after trimming. When a heading appears twice, the first one wins.
        for (int h = 0; h < headings.size() && found < 0; ++h)
            if (headings.at(h).trimmed() == openingHeading(OpeningColumn(c))) found = h;
        columns << found;
    }
    // Only required headings must be present; a missing optional column gives empty cells.
    for (const OpeningColumn c : kRequired)
        if (columns.at(int(c)) < 0)
            throw SheetError(u"第一行缺少标题“%1”(应为:货品类型ID、货品编号、货品名称、规格、品牌、单位、"
                             u"产地、成本、数量、金额、售价、货位)"_s.arg(openingHeading(c)));
    QList<OpeningSheetLine> lines;
    QSet<QStringList> seen;
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        OpeningSheetLine line;
        // The sheet's second row (index 1) is reported as row 2.
        line.sheetRow = int(r + 1);
        bool blank = true;
        for (const int column : columns) {
            line.cells << (column >= 0 ? sheet.rows.at(r).value(column).trimmed() : QString());
            blank = blank && line.cells.last().isEmpty();
        }
        // Duplicates are judged on all twelve trimmed cells; only the first copy is kept.
        if (blank || seen.contains(line.cells)) continue;
        seen.insert(line.cells);
        line.problem = openingLineProblem(line.cells);
        lines.append(line);
    }
    return lines;
}

OpeningSheetEntry openingEntryOf(const OpeningSheetLine& line)
{
    OpeningSheetEntry entry;
    entry.sheetRow = line.sheetRow;
    entry.typeCode = line.cell(OpeningColumn::Type);
    entry.code = line.cell(OpeningColumn::Code);
    entry.name = line.cell(OpeningColumn::Name);
    entry.spec = line.cell(OpeningColumn::Spec);
    entry.brand = line.cell(OpeningColumn::Brand);
    entry.unit = line.cell(OpeningColumn::Unit);
    entry.storage = line.cell(OpeningColumn::Storage);
    // An unreadable number becomes 0. Cost and sale price are rounded to two decimals, quantity to
    // three.
    entry.cost = numberIn(line.cell(OpeningColumn::Cost)).value_or(Money()).rounded(2);
    entry.quantity = numberIn(line.cell(OpeningColumn::Quantity)).value_or(Money()).rounded(3);
    entry.salePrice = numberIn(line.cell(OpeningColumn::SalePrice)).value_or(Money()).rounded(2);
    // The amount is always computed from cost and quantity; the sheet's own amount cell is not
    // used.
    entry.amount = entry.cost.multipliedBy(entry.quantity, 2);
    return entry;
}

} // namespace cl
