#pragma once

#include "common/database.h"
#include "common/schema_catalog.h"

#include <QDialog>
#include <QString>
#include <functional>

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

    using PrintHook =
        std::function<void(const QString& templateFile, const ReportData& data, QWidget* parent)>;
    // The unsaved-changes question: "是" saves, "否" discards, "取消" stays.
    enum class Reply { Yes, No, Cancel };

    // Every hook is set, so windows call them without looking. A context made without the
    // program's hooks (a tool, a test) tells nothing, answers every question with OK, grants what
    // windows show (services check rights themselves), runs modal windows, prints nothing and
    // keeps no listener; the program's standard context replaces them all.
    Database* db = nullptr;
    SchemaCatalog* catalog = nullptr;
    std::function<bool(const QString& rightsKey)> isGranted = [](const QString&) { return true; };
    std::function<void(const QString& headline, const QString& detail, QWidget* parent)> tell =
        [](const QString&, const QString&, QWidget*) {};
    // A question with OK and Cancel under the caption "询问"; true for OK.
    std::function<bool(const QString& question, QWidget* parent)> ask = [](const QString&, QWidget*) {
        return true;
    };
    // Shows a window modally and returns its result (QDialog::exec in the program).
    std::function<int(QDialog& window)> runModal = [](QDialog& window) { return window.exec(); };
    // Empty text: the user cancelled.
    std::function<QString(QWidget* parent)> askExcelFileName = [](QWidget*) { return QString(); };
    // Runs `refresh` whenever a notice of exactly this text arrives, from another workstation or
    // from a save on this one, while `receiver` lives. Notices are sent by the services' units of
    // work when they commit, never by windows.
    std::function<void(const QString& notice, QObject* receiver, std::function<void()> refresh)> listen =
        [](const QString&, QObject*, std::function<void()>) {};
    // Shows a template filled with the data in the print preview (the report folder's file).
    PrintHook printPreview = [](const QString&, const ReportData&, QWidget*) {};
    // The same for the lists that print directly: the system's plain preview, no save or load.
    PrintHook printDirect = [](const QString&, const ReportData&, QWidget*) {};
    // Opens the template in the designer, previewed with the data.
    PrintHook designTemplate = [](const QString&, const ReportData&, QWidget*) {};
    Opening opening;
    std::function<Reply(const QString& question, QWidget* parent)> askYesNoCancel =
        [](const QString&, QWidget*) { return Reply::Cancel; };
};

} // namespace cl
