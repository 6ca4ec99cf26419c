#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/goods/import/goods_import.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTableView;
class QTableWidget;

namespace cl {

class ImportPreviewModel;
class JobSlot;
class SheetReading;

// "从Excel导入": reads a goods sheet (.xls or .xlsx), lets the user say which column holds which
// field, shows the rows that will be imported and those that cannot be with the reason, and
// imports the good ones into the system goods library in one transaction on a worker, with a
// progress window whose cancel leaves the library as it was.
class Tfrm_exceltogrid : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_exceltogrid(FormContext context, QWidget* parent = nullptr);
    ~Tfrm_exceltogrid() override;

    // Asks for the file; the program passes the file dialog, tests a fixed path.
    std::function<QString(QWidget* parent)> askFileName;

    // Reads the workbook on a worker (the window stays usable, "取消" keeps the sheet shown
    // before) and shows its rows when it is read; an unreadable file clears them, with a message.
    void startReading(const QString& path);
    // The same, waiting for the read to end; false (after the message) when nothing was loaded.
    bool openFile(const QString& path);
    // "检测并保存数据": starts the import of the rows shown.
    void startImport();
    void cancelImport();

    const ImportPreview& preview() const { return preview_; }
    QComboBox* mappingBox(ImportField field) const { return mapping_[size_t(field)]; }
    QTableWidget* rejectedList() const { return rejected_; }
    QTableView* previewGrid() const { return grid_; }
    QPushButton* saveButton() const { return save_; }
    bool isImporting() const;
    SheetReading* sheetReading() const { return reading_; }

signals:
    // The import ended: saved, failed or cancelled, after its message.
    void importFinished();

private:
    struct LoadedSheet;
    void chooseFile();
    void showLoaded(LoadedSheet loaded);
    void applyMapping();
    void showPreview();
    void clearData();
    void finishImport(const QString& headline, const QString& detail);
    void tell(const QString& headline, const QString& detail = {});

    FormContext context_;
    Sheet sheet_;
    ImportPreview preview_;
    std::array<QComboBox*, kImportFieldCount> mapping_{};
    ImportPreviewModel* model_;
    QTableView* grid_;
    QTableWidget* rejected_;
    QLabel* summary_;
    QPushButton* save_;
    JobSlot* job_;
    SheetReading* reading_;
    bool loaded_ = false;
    QPointer<QProgressDialog> progress_;
    bool filling_ = false;
};

} // namespace cl
