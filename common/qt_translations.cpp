/*
 * Installs Qt's own base translation for Chinese (China), taken from Qt's installed translations
 * folder.
 */
#include "common/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace cl {

void installChineseQtTranslations(QCoreApplication& app)
{
    // Owned by the application so it outlives installation; deleted at once when loading fails.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace cl
