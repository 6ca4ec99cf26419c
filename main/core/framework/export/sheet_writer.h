#pragma once

#include "common/money.h"
#include "main/core/framework/export/list_export.h"

#include <QVariantList>
#include <memory>

namespace cl {

// The last row of an export: texts (the count) and sums, by column position.
struct FooterCells {
    QHash<int, QString> texts;
    QHash<int, Money> sums;
};

// Writes an export's rows to one kind of file; the header row comes first by itself.
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    // The values of one row as read, in the layout's column order.
    virtual void writeRow(const QVariantList& cells) = 0;
    virtual void writeFooter(const FooterCells& footer) = 0;
    // Completes the file; throws std::runtime_error when it cannot.
    virtual void close() = 0;
};

std::unique_ptr<SheetWriter> makeXlsxWriter(const QString& path, const ExportLayout& layout);
std::unique_ptr<SheetWriter> makeCsvWriter(const QString& path, const ExportLayout& layout);

} // namespace cl
