#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace cl::test {

// A cell of a test workbook: text, a number (double), a date (QDate, stored as a dated number)
// or, in .xlsx only, a formula (text starting with "=") with its computed value after "|".
using WorkbookRows = QList<QVariantList>;

// Writes an .xlsx workbook with one sheet; `merged` ranges ("A2:A3") are merged.
void writeXlsx(const QString& path, const WorkbookRows& rows,
               const QString& sheetName = QStringLiteral("Sheet1"), const QStringList& merged = {});

// Writes an Excel 97-2003 .xls workbook (BIFF8 in a compound document) with one sheet of text,
// number and date cells; at most 65,536 rows. `streamName` other than "Workbook" makes a compound
// document that is no workbook ("EncryptedPackage": what a password-protected .xlsx looks like).
// `merged` ranges ("A2:A3") are merged.
void writeXls(const QString& path, const WorkbookRows& rows,
              const QString& sheetName = QStringLiteral("Sheet1"),
              const QString& streamName = QStringLiteral("Workbook"), const QStringList& merged = {});

} // namespace cl::test
