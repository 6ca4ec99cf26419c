#pragma once

#include <QString>

namespace cl {

// Values the windows of the main program share: the record number the user last chose in a
// list (a refresh returns to it) and the last search statement a list window ran.
class FormState {
public:
    static int rememberedRecord();
    static void setRememberedRecord(int row);
    static QString currentSearchText();
    static void setCurrentSearchText(const QString& statement);
};

} // namespace cl
