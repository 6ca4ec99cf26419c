#pragma once

#include "common/database.h"
#include "common/schema_catalog.h"

#include <QString>
#include <functional>

class QDialog;
class QObject;
class QWidget;

namespace cl {

class ReportData;

// What the base windows need from the program: the connection, the schema catalogue, the
// operator's rights and the way messages are shown and file names asked. The main program
// passes the system message box and the file dialog; tests record instead of blocking.
struct FormContext {
    // What the opening command hands to its window: the edit key checked by 增加/修改/删除 and
    // the services behind them, the caption and, for reports, the report kind.
    struct Opening {
        QString editKey;
        QString caption;
        int reportKind = 0;
    };

    Database* db = nullptr;
    SchemaCatalog* catalog = nullptr;
    std::function<bool(const QString& rightsKey)> isGranted;
    std::function<void(const QString& headline, const QString& detail, QWidget* parent)> tell;
    // A question with OK and Cancel under the caption "询问"; true for OK.
    std::function<bool(const QString& question, QWidget* parent)> ask;
    // Shows a window modally and returns its result (QDialog::exec in the program).
    std::function<int(QDialog& window)> runModal;
    std::function<QString(QWidget* parent)> askExcelFileName; // empty text: the user cancelled
    // Runs `refresh` whenever a notice of exactly this text arrives, from another workstation or
    // from a save on this one, while `receiver` lives. Notices are sent by the services' units of
    // work when they commit, never by windows.
    std::function<void(const QString& notice, QObject* receiver, std::function<void()> refresh)> listen;
    // Shows a template filled with the data in the print preview (the report folder's file).
    std::function<void(const QString& templateFile, const ReportData& data, QWidget* parent)> printPreview;
    // The same for the lists that print directly: the system's plain preview, no save or load.
    std::function<void(const QString& templateFile, const ReportData& data, QWidget* parent)> printDirect;
    // Opens the template in the designer, previewed with the data.
    std::function<void(const QString& templateFile, const ReportData& data, QWidget* parent)> designTemplate;
    Opening opening;
    // The unsaved-changes question: "是" saves, "否" discards, "取消" stays; unset: 取消.
    enum class Reply { Yes, No, Cancel };
    std::function<Reply(const QString& question, QWidget* parent)> askYesNoCancel;
};

} // namespace cl
