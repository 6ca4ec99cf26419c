/*
 * A dialog that imports goods from an Excel sheet. chooseFile or openFile reads the workbook
 * through SheetReading, whose worker also maps the headings and builds the preview. showLoaded
 * fills the six column boxes, and changing a box builds the preview again from the held sheet.
 * startImport copies the preview rows into a background job running importGoodsLibrary with cancel
 * and progress hooks, and finishImport closes the progress and reports. While an import runs no
 * read starts, and while a read runs no import starts.
 */
#include "main/core/goods/import/tfrm_exceltogrid.h"

#include "main/core/framework/background/background_job.h"
#include "main/core/framework/background/job_progress.h"
#include "main/core/goods/import/sheet_reading.h"
#include "main/core/services/failure_text.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

// The rows to import, read straight from the preview: a sheet of 100,000 rows makes no items.
class ImportPreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Keeps a pointer, not a copy: the list shown must live as long as the model reads it, here
    // preview_.
    void show(const QList<ImportRow>* rows)
    {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !rows_ ? 0 : int(rows_->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // Column 0 is the sheet row number, followed by the six fields in ImportField order.
        return parent.isValid() ? 0 : kImportFieldCount + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !rows_ || !index.isValid()) return {};
        const ImportRow& row = rows_->at(index.row());
        return index.column() == 0 ? QVariant(row.sheetRow)
                                   : QVariant(row.values[size_t(index.column() - 1)]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? u"行号"_s : importHeading(ImportField(section - 1));
    }

private:
    const QList<ImportRow>* rows_ = nullptr;
};

Tfrm_exceltogrid::Tfrm_exceltogrid(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , model_(new ImportPreviewModel(this))
    , grid_(new QTableView)
    , rejected_(new QTableWidget(0, 2))
    , summary_(new QLabel)
    , save_(new QPushButton(u"检测并保存数据"_s))
    , job_(new JobSlot(this))
    , reading_(new SheetReading(this))
{
    setWindowTitle(u"从Excel导入"_s);
    // chooseFile asks through whatever this holds; an empty function or an empty path means no
    // read starts.
    askFileName = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, u"从EXCEL导入"_s, {},
                                            u"Excel   文件(*.xls *.xlsx);;Excel 97-2003 文件(*.xls)"_s);
    };
    auto* open = new QPushButton(u"从EXCEL导入"_s);
    open->setObjectName(u"btn_open"_s);
    save_->setObjectName(u"btn_save"_s);
    save_->setEnabled(false);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"btn_close"_s);
    summary_->setObjectName(u"lbl_summary"_s);

    auto* mappingGroup = new QGroupBox(u"列对应(第一行为标题)"_s);
    auto* mappingLayout = new QGridLayout(mappingGroup);
    for (int f = 0; f < kImportFieldCount; ++f) {
        auto* box = new QComboBox;
        box->setObjectName(u"cbb_column%1"_s.arg(f));
        auto* label = new QLabel(importHeading(ImportField(f)) + u":"_s);
        label->setBuddy(box);
        // The name is the only field the preview demands, so its label is red.
        if (ImportField(f) == ImportField::Name) label->setStyleSheet(u"color: red"_s);
        // Two rows of three label and box pairs: field 4 goes to row 1, columns 2 and 3.
        mappingLayout->addWidget(label, f / 3, (f % 3) * 2);
        mappingLayout->addWidget(box, f / 3, (f % 3) * 2 + 1);
        mapping_[size_t(f)] = box;
        // Every index change rebuilds the preview; filling_ mutes this while showLoaded refills
        // the boxes.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { applyMapping(); });
    }

    grid_->setObjectName(u"previewGrid"_s);
    grid_->setAccessibleName(u"将导入的货品"_s);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejected_->setObjectName(u"rejectedList"_s);
    rejected_->setAccessibleName(u"不能导入的行"_s);
    rejected_->setHorizontalHeaderLabels({u"行号"_s, u"原因"_s});
    rejected_->horizontalHeader()->setStretchLastSection(true);
    rejected_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* lists = new QSplitter(Qt::Horizontal);
    lists->addWidget(grid_);
    lists->addWidget(rejected_);
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(save_);
    buttons->addWidget(summary_, 1);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addWidget(mappingGroup);
    page->addWidget(lists, 1);
    page->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, &Tfrm_exceltogrid::chooseFile);
    connect(save_, &QPushButton::clicked, this, &Tfrm_exceltogrid::startImport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(960, 600);
}

Tfrm_exceltogrid::~Tfrm_exceltogrid() = default;

bool Tfrm_exceltogrid::isImporting() const
{
    return job_->isRunning();
}

// A sheet as the worker hands it over: read, its columns told by their headings, its rows checked.
struct Tfrm_exceltogrid::LoadedSheet {
    Sheet sheet;
    ImportMapping mapping;
    ImportPreview preview;
};

void Tfrm_exceltogrid::chooseFile()
{
    const QString path = askFileName ? askFileName(this) : QString();
    if (!path.isEmpty()) startReading(path);
}

void Tfrm_exceltogrid::startReading(const QString& path)
{
    if (isImporting()) return;
    // Cleared first so that openFile reports false unless showLoaded runs for this read.
    loaded_ = false;
    reading_->start<LoadedSheet>(
        path,
        [](const Sheet& sheet) {
            // Runs on the worker; a SheetError from previewImport, for no name column or merged
            // data cells, is caught by start and reaches the failure handler.
            LoadedSheet loaded{sheet, mappingFromHeadings(sheet.rows.value(0)), {}};
            loaded.preview = previewImport(loaded.sheet, loaded.mapping);
            return loaded;
        },
        [this](LoadedSheet loaded) { showLoaded(std::move(loaded)); },
        [this](const QString& reason) {
            clearData();
            tell(u"当前表格断裂处错误，"_s, reason);
        },
        {});
}

bool Tfrm_exceltogrid::openFile(const QString& path)
{
    if (isImporting()) return false;
    startReading(path);
    // Blocks, serving events, until the read's done or failed has run, so loaded_ is final here.
    reading_->waitForEnd();
    return loaded_;
}

void Tfrm_exceltogrid::showLoaded(LoadedSheet loaded)
{
    sheet_ = std::move(loaded.sheet);
    preview_ = std::move(loaded.preview);
    // Clearing and refilling the boxes fires currentIndexChanged; filling_ stops applyMapping from
    // building the preview against half-filled boxes.
    filling_ = true;
    const QStringList headings = sheet_.rows.value(0);
    for (int f = 0; f < kImportFieldCount; ++f) {
        QComboBox* box = mapping_[size_t(f)];
        box->clear();
        box->addItem(u"(无)"_s, -1);
        for (int c = 0; c < headings.size(); ++c)
            box->addItem(sheetColumnName(c) + u": "_s + headings[c], c);
        // A field with no column finds -1 only on "(无)", the first item; qMax keeps index 0 if the
        // data is not found at all.
        box->setCurrentIndex(qMax(0, box->findData(loaded.mapping.columns[size_t(f)])));
    }
    filling_ = false;
    loaded_ = true;
    showPreview();
    tell(u"去除重复记录后成功导入%1条记录"_s.arg(preview_.rows.size()),
         preview_.rejected.isEmpty() ? QString()
                                     : u"另有%1行不能导入，原因见右侧列表"_s.arg(preview_.rejected.size()));
}

void Tfrm_exceltogrid::applyMapping()
{
    // With no sheet held there is nothing to map.
    if (filling_ || sheet_.rows.isEmpty()) return;
    ImportMapping mapping;
    for (int f = 0; f < kImportFieldCount; ++f)
        mapping.columns[size_t(f)] =
            mapping_[size_t(f)]->currentData().isValid() ? mapping_[size_t(f)]->currentData().toInt() : -1;
    try {
        preview_ = previewImport(sheet_, mapping);
    } catch (...) {
        preview_ = {};
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    }
    showPreview();
}

void Tfrm_exceltogrid::showPreview()
{
    model_->show(&preview_.rows);
    rejected_->setRowCount(int(preview_.rejected.size()));
    for (int i = 0; i < preview_.rejected.size(); ++i) {
        rejected_->setItem(i, 0, new QTableWidgetItem(QString::number(preview_.rejected[i].sheetRow)));
        rejected_->setItem(i, 1, new QTableWidgetItem(preview_.rejected[i].reason));
    }
    summary_->setText(u"可导入%1条，不能导入%2条，重复%3条"_s.arg(preview_.rows.size())
                          .arg(preview_.rejected.size())
                          .arg(preview_.repeatedRows));
    // Save is offered only while there is at least one importable row.
    save_->setEnabled(!preview_.rows.isEmpty());
}

void Tfrm_exceltogrid::clearData()
{
    sheet_ = {};
    preview_ = {};
    showPreview();
}

void Tfrm_exceltogrid::startImport()
{
    // A second import, or an import while a read is replacing the sheet, is refused.
    if (preview_.rows.isEmpty() || isImporting() || reading_->isReading()) return;
    save_->setEnabled(false);
    progress_ = showJobProgress(this, job_, true);
    // The rows are copied into the job, so the worker never reads preview_, which the window may
    // change meanwhile.
    const QList<ImportRow> rows = preview_.rows;
    // The worker gets the progress dialog only through a QPointer, which reads null once the
    // dialog is deleted.
    QPointer<QProgressDialog> bar = progress_;
    job_->start<ImportOutcome>(
        *context_.db, u"goods-import"_s,
        [rows, bar](JobContext& job) {
            // The catalog is built on the job's own connection, the one the import writes through.
            SchemaCatalog catalog(job.db());
            return importGoodsLibrary(
                job.db(), catalog, rows, [&job] { job.throwIfCancelled(); },
                [&job, bar](int percent) { postJobProgress(job, bar, percent); });
        },
        {[this](ImportOutcome outcome) {
             const QString detail =
                 outcome.dropped.isEmpty()
                     ? QString()
                     : u"%1条与系统货品资料中的记录完全相同，已自动跳过"_s.arg(outcome.dropped.size());
             // The saved rows are cleared, which also disables save, so they cannot be imported
             // twice.
             clearData();
             finishImport(u"%1条数据被保存!"_s.arg(outcome.saved), detail);
         },
         [this](const FailureText& failure) {
             // After a failure or cancel the same rows stay, and save is offered again for them.
             save_->setEnabled(!preview_.rows.isEmpty());
             finishImport(u"导入失败，没有导入任何数据"_s, failure.headline + u"\n"_s + failure.detail);
         },
         [this] {
             save_->setEnabled(!preview_.rows.isEmpty());
             finishImport(u"导入已取消，没有导入任何数据"_s, {});
         }});
}

void Tfrm_exceltogrid::cancelImport()
{
    if (isImporting()) job_->cancel();
}

void Tfrm_exceltogrid::finishImport(const QString& headline, const QString& detail)
{
    // The progress closes before the message, so the message is not hidden behind it.
    closeJobProgress(progress_);
    tell(headline, detail);
    emit importFinished();
}

void Tfrm_exceltogrid::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

} // namespace cl
