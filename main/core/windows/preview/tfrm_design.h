#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/printing/report_data.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace cl {

class ReportPageView;

// The template designer "设计样式": the template's text beside a live preview filled with the
// rows the window would print. A text that does not parse shows where, keeps the last good
// preview and cannot be saved, so the file on disk always holds a working template.
class Tfrm_design : public BaseDialog {
    Q_OBJECT
public:
    // A live preview renders at most this many rows per row set, so typing stays quick.
    static constexpr int kPreviewRows = 100;

    Tfrm_design(FormContext context, QString templatePath, const ReportData& filling,
                QWidget* parent = nullptr);
    ~Tfrm_design() override;

    // Parses the text and refreshes the preview now (typing does so after a short pause).
    void refreshPreview();
    // Writes the text over the template file; false (with the reason told) when it does not
    // parse or cannot be written.
    bool saveTemplate();
    bool isModified() const;
    // Closing, by button, Esc or the close box, asks about unsaved changes first.
    void reject() override;

    QPlainTextEdit* editor() const { return text_; }
    ReportPageView* preview() const { return pages_; }
    QLabel* status() const { return status_; }

private:
    void markError(int line, int column);
    bool mayClose();

    FormContext context_;
    QString path_;
    QString savedText_; // what the file holds: the text differs from it once edited
    ReportData filling_;
    QPlainTextEdit* text_;
    ReportPageView* pages_;
    QLabel* status_;
    QTimer* typing_;
};

} // namespace cl
