#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/framework/editor/document_declaration.h"

#include <memory>
#include <optional>

class QTableView;

namespace cl {

class DocumentLinesModel;
class ListFooter;

// Base of the document editors (a header and lines): the header panel the derived window fills,
// the lines grid with its totals row, "︾" and "︽", an optional picker on the left half, the keys
// F2 save, F3 quick search, F4 next step and Esc close, and the question about unsaved changes.
// Saving goes through the window's DocumentService; a failed save is shown and the editor stays
// as it was. Posted and voided documents open read-only.
class DocumentWindow : public EditWindow {
    Q_OBJECT
public:
    DocumentWindow(FormContext context, DocumentDeclaration declared,
                   std::unique_ptr<DocumentService> service, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    // Starts a new document; `blank` carries what the opening list presets (type, operator).
    void openNew(const Document& blank = {});
    // Reads a saved document; false (and the failure shown) when it cannot be read.
    bool openDocument(const QString& id, bool viewOnly = false);

    // Saves the document as it stands; false when nothing was saved (the failure was shown).
    bool saveAs(SaveKind kind);
    // The posting command; false when it is not declared, read-only, or failed.
    bool post();
    // Appends a line (the picker's Enter and double click, "︾"); -1 when read-only.
    int addLine(DocumentLine line);
    // "︽": asks, then removes the current line.
    void removeCurrentLine();

    Document currentDocument() const;
    bool isModified() const { return modified_; }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Puts the picker on the left half; F3 focuses `quickSearch`.
    void setPicker(QWidget* picker, QWidget* quickSearch);

    QWidget* headerPanel() const { return headerPanel_; }
    DocumentLinesModel* linesModel() const { return model_; }
    QTableView* linesView() const { return view_; }
    ListFooter* footer() const { return footer_; }
    QPushButton* addLineButton() const { return addButton_; }
    QPushButton* removeLineButton() const { return removeButton_; }
    QPushButton* postButton() const { return postButton_; } // null when no posting is declared
    DocumentService& service() const { return *service_; }

    void reject() override; // Esc, "关闭" and the window's close box
    void done(int result) override;

protected:
    // Shows the header of `document` in the header panel (number, fields).
    virtual void showHeader(const Document& document) = 0;
    // The header columns as the fields hold them now.
    virtual QVariantMap headerValues() const = 0;
    // The line "︾" adds: from the picked row, usually through a line dialog; none: nothing.
    virtual std::optional<DocumentLine> newLine() { return std::nullopt; }
    // The window's own checks and questions before saving; shows its message and returns false to
    // stop. What the answers ask for goes into what the header fields show, or below.
    virtual bool checkBeforeSave(SaveKind) { return true; }
    // The save about to run also adds the customer or supplier the header names (the user agreed).
    void addCounterpartyWithSave(bool adds) { document_.addsCounterparty = adds; }
    // F3.
    virtual void focusQuickSearch();
    // F4: the posting command unless the editor's next step is another one.
    virtual void nextStep();
    // After a committed save.
    virtual void saved(const SavedDocument&, SaveKind) {}

    bool save() override;
    void showEvent(QShowEvent* event) override;
    // Marks the document changed; header fields of the usual kinds are watched already.
    void markModified();
    const DocumentDeclaration& declaration() const { return declared_; }

private:
    void buildLayout();
    void watchHeader();
    void showDocument(const Document& document);
    void updateFooter();

    DocumentDeclaration declared_;
    std::unique_ptr<DocumentService> service_;
    Document document_;
    bool modified_ = false;
    bool readOnly_ = false;
    bool headerWatched_ = false;
    bool closed_ = false;
    QWidget* headerPanel_;
    QWidget* pickerSlot_;
    QWidget* quickSearch_ = nullptr;
    DocumentLinesModel* model_;
    QTableView* view_;
    ListFooter* footer_;
    QPushButton* addButton_;
    QPushButton* removeButton_;
    QPushButton* postButton_ = nullptr;
};

} // namespace cl
