#pragma once

// The form context of the running program. Header-only: the system message box belongs to the
// windows library, which links the form framework, so only programs that link both include it.

#include "common/notice_registry.h"
#include "main/core/framework/form_context.h"
#include "main/core/printing/report_path.h"
#include "main/core/printing/report_renderer.h"
#include "main/core/printing/report_template.h"
#include "main/core/services/rights_check.h"
#include "main/core/windows/preview/engine_preview.h"
#include "main/core/windows/preview/tfrm_design.h"
#include "main/core/windows/preview/tfrm_print.h"
#include "main/core/windows/system_message_box.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace cl {

// Rights of the current operator, the system message box, the OK/Cancel question, modal
// windows, a save dialog for ".xlsx" files and the program's notice listeners.
inline FormContext standardFormContext(Database& db, SchemaCatalog& catalog, NoticeRegistry& listeners)
{
    FormContext context;
    context.db = &db;
    context.catalog = &catalog;
    context.listen = [&listeners](const QString& notice, QObject* receiver, std::function<void()> refresh) {
        listeners.join(notice, receiver, std::move(refresh));
    };
    context.isGranted = [&db, &catalog](const QString& key) {
        return RightsCheck(db, catalog).isGranted(key);
    };
    context.tell = [](const QString& headline, const QString& detail, QWidget* parent) {
        SystemMessageBox::present(headline, detail, parent);
    };
    context.ask = [](const QString& question, QWidget* parent) {
        return QMessageBox::question(parent, QStringLiteral("询问"), question,
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    context.runModal = [](QDialog& window) { return window.exec(); };
    context.askExcelFileName = [](QWidget* parent) {
        const QString csv = QStringLiteral("CSV 文件 (*.csv)");
        QString chosen;
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出Excel"), QString(),
                                                    QStringLiteral("Excel 文件 (*.xlsx);;") + csv, &chosen);
        // A name typed without an extension takes the chosen kind's.
        if (!path.isEmpty() && chosen == csv && !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            path += QStringLiteral(".csv");
        return path;
    };
    context.askYesNoCancel = [](const QString& question, QWidget* parent) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("询问"), question, QMessageBox::NoButton,
                        parent);
        QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.exec();
        if (box.clickedButton() == yes) return FormContext::Reply::Yes;
        if (box.clickedButton() == no) return FormContext::Reply::No;
        return FormContext::Reply::Cancel;
    };
    // The printing commands copy the context, so they come once every other part is set.
    context.printPreview = [context](const QString& templateFile, const ReportData& data, QWidget* parent) {
        Tfrm_print preview(context, PreviewHooks::standard(), parent);
        if (preview.showTemplate(reportPath(context.db->programDir(), templateFile), data)) preview.exec();
    };
    context.printDirect = [context](const QString& templateFile, const ReportData& data, QWidget* parent) {
        const auto loaded = ReportTemplate::fromFile(reportPath(context.db->programDir(), templateFile));
        if (!loaded) {
            context.tell(QStringLiteral("报表模板无法使用"), loaded.error().toString(), parent);
            return;
        }
        showEnginePreview(prepareReport(loaded.value(), data), parent);
    };
    context.designTemplate = [context](const QString& templateFile, const ReportData& data, QWidget* parent) {
        Tfrm_design designer(context, reportPath(context.db->programDir(), templateFile), data, parent);
        designer.exec();
    };
    return context;
}

} // namespace cl
