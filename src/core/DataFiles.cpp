#include "DataFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace DataFiles {

QString path(const QString &relative)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/qualdomini"));
    folders.append(QStringLiteral(QUALDOMINI_SOURCE_DATA));
    for (const QString &folder : std::as_const(folders)) {
        const QFileInfo file(folder + u'/' + relative);
        if (file.exists())
            return file.canonicalFilePath();
    }
    return {};
}

} // namespace DataFiles
