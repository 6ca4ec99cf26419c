#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/services/document_lines.h"

#include <QVariantMap>
#include <optional>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace cl {

// Base of the line dialogs of the stock documents: the picked batch's goods attributes on top,
// the kind's own fields below, "确定" and "关闭". The line is made only when confirm() accepts.
class StockLineDialog : public BaseDialog {
    Q_OBJECT
public:
    StockLineDialog(FormContext context, const QVariantMap& batch, const QString& caption,
                    QWidget* parent = nullptr);

    QPushButton* confirmButton() const { return confirm_; }
    // Checks the entries; shows the first refusal and returns false, else accepts.
    bool confirm();
    // The line built from the batch and the entries; set once confirmed.
    const std::optional<DocumentLine>& line() const { return line_; }

protected:
    // The kind's refusal of the entries, empty when they are good; called by confirm().
    virtual QString refusal() const = 0;
    // The line's own fields; the goods attributes and the batch are filled in already.
    virtual void fill(DocumentLine& line) const = 0;

    QFormLayout* form() const { return form_; }
    const QVariantMap& batch() const { return batch_; }
    // A number of the batch's row, 0 when empty.
    Money batchNumber(const QString& column) const;
    const FormContext& context() const { return context_; }
    static QLineEdit* readOnlyBox(const QString& objectName);

private:
    FormContext context_;
    QVariantMap batch_;
    QFormLayout* form_;
    QPushButton* confirm_;
    std::optional<DocumentLine> line_;
};

// A number typed in a box: nullopt when empty or not a number.
std::optional<Money> typedNumber(const QLineEdit* box);

} // namespace cl
