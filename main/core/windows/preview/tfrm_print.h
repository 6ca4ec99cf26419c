#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/printing/prepared_report.h"
#include "main/core/printing/report_data.h"

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;

namespace cl {

class ReportPageView;

// What the preview asks of the program; tests answer instead of showing dialogs.
struct PreviewHooks {
    std::function<QString(QWidget* parent)> askSavePath; // ".pdf" or ".clr"; empty: cancelled
    std::function<QString(QWidget* parent)> askOpenPath; // a prepared report; empty: cancelled
    // Sets up the printer (a system printer, or a PDF file when the computer has none); false
    // when the user cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    std::function<void(const QString& title, const QString& text, QWidget* parent)> showError;

    static PreviewHooks standard();
};

// The print preview "打印预览": the pages of a prepared report with the buttons to save, print,
// load, page through and zoom them.
class Tfrm_print : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_print(FormContext context, PreviewHooks hooks, QWidget* parent = nullptr);
    ~Tfrm_print() override;

    // Fills the template with the data and shows it; a template that cannot be used is told
    // (with its line) and false returned.
    bool showTemplate(const QString& templatePath, const ReportData& filling);
    void showReport(PreparedReport report);

    // The commands, by their hints.
    void saveReport();    // 保存报表
    void printReport();   // 打印
    void loadReport();    // 载入报表
    void firstPage();     // 第一页
    void previousPage();  // 上一页
    void nextPage();      // 下一页
    void lastPage();      // 末一页
    void applyZoomText(); // the zoom box's text: "150" becomes "150%"

    ReportPageView* pages() const { return pages_; }
    QComboBox* zoomBox() const { return zoom_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& hint, const QKeySequence& key = {});
    void showPosition();

    FormContext context_;
    PreviewHooks hooks_;
    ReportPageView* pages_;
    QComboBox* zoom_;
    QToolButton* fitWidth_ = nullptr;
    QLabel* position_;
    QLabel* missing_;
    QWidget* toolbar_;
};

} // namespace cl
