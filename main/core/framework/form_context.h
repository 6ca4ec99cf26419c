#pragma once

#include "common/database.h"
#include "common/schema_catalog.h"

#include <QString>
#include <functional>

class QWidget;

namespace cl {

// What the base windows need from the program: the connection, the schema catalogue, the
// operator's rights and the way messages are shown and file names asked. The main program
// passes the system message box and the file dialog; tests record instead of blocking.
struct FormContext {
    Database* db = nullptr;
    SchemaCatalog* catalog = nullptr;
    std::function<bool(const QString& rightsKey)> isGranted;
    std::function<void(const QString& headline, const QString& detail, QWidget* parent)> tell;
    std::function<QString(QWidget* parent)> askExcelFileName; // empty text: the user cancelled
    // Tells the other workstations (and this one) that records changed; called after a commit.
    std::function<void(const QString& notice)> announce;
    // Asks a question with "是" and "否", and "取消" when `withCancel`; unset: the answer is 取消.
    enum class Reply { Yes, No, Cancel };
    std::function<Reply(const QString& question, bool withCancel, QWidget* parent)> ask;
};

} // namespace cl
