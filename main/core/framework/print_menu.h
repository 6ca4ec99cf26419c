#pragma once

class QToolButton;
class QWidget;

namespace cl {

// The "打印" menu button with "打印报表" (print_report) and "设计样式" (design_style). Both are
// disabled until the window enables the ones it has (a window without a printed form has none).
QToolButton* makePrintMenuButton(QWidget* parent);

} // namespace cl
