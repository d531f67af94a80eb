#include "TraceabilityLog.h"

#include "core/Clock.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "Gs1ElementString.h"

#include <QDir>
#include <QFileInfo>

namespace TraceabilityLog {

QString fileName(const QDate &day)
{
    return QStringLiteral("\\datos\\trazabilidad\\") + day.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(".txt");
}

QString append(const QString &programPath, const QDateTime &when, const QString &cipOrSale, const QString &nationalCode,
    const Gs1ElementString &pack, const QString &document)
{
    const QString folder = QFileInfo(programPath).absolutePath();
    if (!SafeFile::makeFolder(folder, true))
        return QStringLiteral("No se puede crear la carpeta %1").arg(QDir::toNativeSeparators(folder));
    const QByteArray line = RecordForm::formatRecord({
        RecordField::text(Clock::timeText(when.time())),
        RecordField::text(cipOrSale),
        RecordField::text(nationalCode),
        RecordField::text(pack.gtin),
        RecordField::text(pack.batch),
        RecordField::text(pack.serial),
        RecordField::text(pack.expiry.isValid() ? Clock::shortDateText(pack.expiry) : QString()),
        RecordField::text(document),
    });
    return SafeFile::append(programPath, line, true);
}

} // namespace TraceabilityLog
