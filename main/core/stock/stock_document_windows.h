#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/stock/stock_documents.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;

namespace cl {

class DocumentWindow;
class StockLineDialog;

// What the windows of a stock document kind show: the list and editor captions, the number's
// label, the posting command, the notes under the lines and the dialog a picked batch opens.
// The list and the editor are one class each for every kind.
struct StockDocumentWindows {
    QString listCaption;
    QString editorCaption;
    QString numberLabel;
    QString postText;
    std::function<void(DocumentWindow& editor)> addNotes;
    std::function<std::unique_ptr<StockLineDialog>(FormContext context, const QVariantMap& batch,
                                                   QWidget* parent)>
        lineDialog;
};
const StockDocumentWindows& stockDocumentWindows(StockDocumentKind kind);

} // namespace cl
