/*
 * Keeps a report's variables and up to four row sets, addressed by the numbers 1 to 4 that
 * templates see. slotOf maps each number to an array slot and throws std::out_of_range for any
 * other number, e.g. 3 → slot 2.
 */
#include "main/core/printing/report_data.h"

#include <stdexcept>

namespace cl {

namespace {

int slotOf(int number)
{
    if (number < 1 || number > ReportData::kRowSetCount)
        throw std::out_of_range("report row sets are numbered 1 to 4");
    return number - 1;
}

} // namespace

QString ReportData::rowSetName(int number)
{
    return QStringLiteral("qry_frp%1").arg(slotOf(number) + 1);
}

void ReportData::setRowSet(int number, ReportRowSet rows)
{
    rowSets_[static_cast<std::size_t>(slotOf(number))] = std::move(rows);
}

const std::optional<ReportRowSet>& ReportData::rowSet(int number) const
{
    return rowSets_[static_cast<std::size_t>(slotOf(number))];
}

} // namespace cl
