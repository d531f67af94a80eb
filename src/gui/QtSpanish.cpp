#include "QtSpanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtSpanish {

bool install(QCoreApplication &app)
{
    // The translator lives as long as the application that uses it.
    auto *translator = new QTranslator(&app);
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtSpanish
