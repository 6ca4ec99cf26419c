#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace cl {

// Rows handed to a template: the grid's column names and, per row, the cells as display texts
// (money already with two decimals and so on). A row shorter than `columns` has empty cells.
struct ReportRowSet {
    QStringList columns;
    QList<QStringList> rows;
};

// What a printing window hands to a template: up to four row sets, reached in the template as
// the sections qry_frp1 … qry_frp4, and named variables. Every value is a text.
class ReportData {
public:
    static constexpr int kRowSetCount = 4;

    // "qry_frp1" … "qry_frp4" for 1 … 4; throws std::out_of_range for other numbers.
    static QString rowSetName(int number);

    void setVariable(const QString& name, const QString& value) { variables_.insert(name, value); }
    void setRowSet(int number, ReportRowSet rows);

    const QHash<QString, QString>& variables() const { return variables_; }
    // std::nullopt when the set was not given (the template's section then counts as missing).
    const std::optional<ReportRowSet>& rowSet(int number) const;

private:
    QHash<QString, QString> variables_;
    std::array<std::optional<ReportRowSet>, kRowSetCount> rowSets_;
};

} // namespace cl
