#pragma once

#include "main/core/framework/editor/document_window.h"
#include "main/core/stock/stock_documents.h"

class QLineEdit;

namespace cl {

class PickerWidget;
class StockLineDialog;

// The editor of every stock document kind: the batch picker on the left (type tree and "品名速查(F3)："
// over the stock batches), the number and remark, the lines; a picked batch becomes a line through
// the kind's line dialog (see stockDocumentWindows). "临时保存(F2)" stores the document and closes; the F4
// command stores and posts it in one unit of work, says so and closes.
class StockDocumentEditor : public DocumentWindow {
    Q_OBJECT
public:
    StockDocumentEditor(FormContext context, StockDocumentKind kind, QWidget* parent = nullptr);

    PickerWidget* picker() const { return picker_; }
    QLineEdit* numberBox() const { return number_; }
    QLineEdit* remarkBox() const { return remark_; }
    // The kind's line dialog for a batch row; the tests drive it before it is shown.
    std::unique_ptr<StockLineDialog> lineDialog(const QVariantMap& batch);
    // Asks for the line of a batch and adds it; false when none was added.
    bool addBatch(const QVariantMap& batch);

protected:
    void showHeader(const Document& document) override;
    QVariantMap headerValues() const override;
    std::optional<DocumentLine> newLine() override;
    void saved(const SavedDocument&, SaveKind kind) override;

private:
    StockDocumentKind kind_;
    PickerWidget* picker_;
    QLineEdit* number_;
    QLineEdit* remark_;
};

} // namespace cl
