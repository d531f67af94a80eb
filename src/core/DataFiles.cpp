/*
 * Builds the ordered list of data folders and returns the first existing file under them; path()
 * is findIn() over folders(), and findIn() takes any other list.
 */
#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DataFiles {

QStringList folders()
{
    QStringList list;
    // Skipped while no QCoreApplication exists, leaving only the compiled-in folder, if any.
    if (QCoreApplication::instance())
        list.append(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/qualdomini")));
#ifdef QUALDOMINI_SOURCE_DATA
    list.append(QStringLiteral(QUALDOMINI_SOURCE_DATA));
#endif
    return list;
}

QString findIn(const QStringList &folders, const QString &relative)
{
    for (const QString &folder : folders) {
        const QFileInfo file(folder + u'/' + relative);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

QString path(const QString &relative)
{
    return findIn(folders(), relative);
}

} // namespace DataFiles
