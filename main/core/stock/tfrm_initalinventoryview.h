#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/stock/opening_stock_sheet.h"

#include <QPointer>
#include <functional>

class QLabel;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace cl {

class GoodsTypeBox;
class JobSlot;
class OpeningSheetModel;
class PickerWidget;
class SheetReading;

// "初期库存": the opening-stock entries, and while no purchase, sale or work order exists, adding
// an entry for the picked goods ("︾" on the tab "货品信息"), importing a whole sheet ("︾" on the
// tab "Excel导入") and deleting an entry ("︽").
class Tfrm_InitalInventoryview : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_InitalInventoryview(FormContext context, QWidget* parent = nullptr);

    QTableWidget* entries() const { return entries_; }
    QLabel* footer() const { return footer_; }
    PickerWidget* picker() const { return picker_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QTabWidget* tabs() const { return tabs_; }
    QWidget* sheetTab() const { return sheetTab_; }
    QTableView* sheetGrid() const { return sheetGrid_; }
    const OpeningSheetModel& sheet() const { return *sheet_; }
    QLabel* sheetSummary() const { return sheetSummary_; }
    GoodsTypeBox* typeBox() const { return type_; }
    QPushButton* loadButton() const { return load_; }
    QPushButton* copyTypeButton() const { return copyType_; }
    SheetReading* sheetReading() const { return reading_; }

    // Asks for the workbook; the program passes the file dialog, tests a fixed path.
    std::function<QString(QWidget* parent)> askFileName;

    // Reads the entries again and locks the commands once trading has begun.
    void reload();
    // "︾" for the picked goods.
    void addEntry();
    // "︽" on the current entry.
    void removeEntry();
    // Reads the first sheet of the workbook on a worker and shows its rows when it is read; an
    // unreadable file leaves the grid empty. The window stays usable meanwhile.
    void startReading(const QString& path);
    // The same, waiting for the read to end; whether the sheet was loaded.
    bool openSheet(const QString& path);
    // "︾" on the tab "Excel导入": imports the loaded rows, all or none, on a worker behind a
    // progress window whose "取消" leaves everything as it was.
    void importSheet();
    bool isImporting() const;
    QProgressDialog* importProgress() const;
    // "复制类型ID到粘贴板".
    void copyTypeCode();

signals:
    // A sheet import ended: saved, refused, failed or cancelled, after its message.
    void importFinished();

private:
    QWidget* buildSheetTab();
    void showSheet(QList<OpeningSheetLine> lines);
    void tellCurrentFailure();

    FormContext context_;
    QTableWidget* entries_;
    QLabel* footer_;
    PickerWidget* picker_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* goods_;
    QTabWidget* tabs_;
    QWidget* sheetTab_ = nullptr;
    QTableView* sheetGrid_ = nullptr;
    OpeningSheetModel* sheet_;
    QLabel* sheetSummary_ = nullptr;
    GoodsTypeBox* type_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* copyType_ = nullptr;
    SheetReading* reading_;
    JobSlot* importJob_;
    QPointer<QProgressDialog> importProgress_;
    bool loaded_ = false;
    QStringList ids_;
};

} // namespace cl
