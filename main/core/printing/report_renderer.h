#pragma once

#include "main/core/printing/prepared_report.h"
#include "main/core/printing/report_data.h"
#include "main/core/printing/report_template.h"

namespace cl {

// Fills the template with the data and lays it out on pages. Values are HTML-escaped; names the
// template uses but the data lacks print empty and are listed in missingNames(). Never fails:
// the template was checked when it was loaded.
PreparedReport prepareReport(const ReportTemplate& report, const ReportData& data);

// The same filling without the layout: the parts a prepared report is made of.
ReportParts renderReportParts(const ReportTemplate& report, const ReportData& data);

} // namespace cl
