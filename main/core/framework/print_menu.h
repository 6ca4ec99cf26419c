#pragma once

class QToolButton;
class QWidget;

namespace cl {

// The "打印" menu button with "打印报表" and "设计样式". Printing is provided by the report
// engine; until a window connects these actions they stay disabled and say so.
QToolButton* makePrintMenuButton(QWidget* parent);

} // namespace cl
