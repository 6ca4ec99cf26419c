#include "main/core/framework/form_state.h"

namespace cl {

namespace {
// Windows live on the GUI thread only.
int g_rememberedRecord = 0;
QString g_currentSearchText;
} // namespace

int FormState::rememberedRecord()
{
    return g_rememberedRecord;
}

void FormState::setRememberedRecord(int row)
{
    g_rememberedRecord = row;
}

QString FormState::currentSearchText()
{
    return g_currentSearchText;
}

void FormState::setCurrentSearchText(const QString& statement)
{
    g_currentSearchText = statement;
}

} // namespace cl
