#pragma once

class QWidget;

namespace cl {

class PreparedReport;

// The plain print preview of the lists that print directly (goods, repair items, employees):
// the system's preview dialog with its own page, zoom and print controls, no save or load.
void showEnginePreview(const PreparedReport& report, QWidget* parent);

} // namespace cl
