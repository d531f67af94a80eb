// The backup expander: any bytes as a backup file, expanded under a cap.
#include "backup/GzipExpander.h"
#include "FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("copia.f_C"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    GzipExpander expander(8 * 1024 * 1024);
    expander.ExpandFileA(source, dir.filePath(QStringLiteral("basea")));
    return 0;
}
