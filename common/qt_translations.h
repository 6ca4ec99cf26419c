#pragma once

class QCoreApplication;

namespace cl {

// Qt's own texts (standard buttons, dialogs) in Chinese, whatever the computer's locale:
// every window of the system speaks Chinese.
void installChineseQtTranslations(QCoreApplication& app);

} // namespace cl
