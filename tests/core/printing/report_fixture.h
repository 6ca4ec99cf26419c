#pragma once

#include "main/core/printing/prepared_report.h"
#include "main/core/printing/report_data.h"
#include "main/core/printing/report_template.h"

#include <QString>
#include <QStringList>

namespace cl::test {

// A sale of `lines` lines named "货品0001" …, with the sale form's variables.
ReportData saleData(int lines);
// The sample template `fileName` from the source tree's report folder; fails the test if it
// does not load.
ReportTemplate sampleTemplate(const QString& fileName);
// A folder under the build tree where the tests leave their PDFs for people to look at.
QString samplesDir();
// Writes the report to samplesDir()/fileName and returns the text of each page (pdftotext).
QStringList pdfPages(const PreparedReport& report, const QString& fileName);
// Output of a poppler tool run on a file in the samples folder.
QString popplerTool(const QString& tool, const QString& fileName);

// A PDF's text with the layout's spacing removed and radical look-alikes folded back, so that
// values can be searched for as written.
QString squeezed(QString text);

} // namespace cl::test
