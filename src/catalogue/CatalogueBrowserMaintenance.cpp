/*
 * Holds the catalogue browser's hidden-frame maintenance actions. Sumar passes on to the
 * procedures. Leer times a sequential read of every catalogue record straight from the file.
 * Buscar times a linear scan of LCAT 1 and 2 for one fixed code. Both timings are shown in a
 * message box.
 */
#include "CatalogueBrowser.h"

#include "Catalogue.h"
#include "CatalogueProcedures.h"
#include "core/FixedRecordFile.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QElapsedTimer>

namespace {

const QString kTitle = QStringLiteral("QUALDO mini");
// The code that "Buscar" times a search for.
const QByteArray kTimedCode = QByteArrayLiteral("712786");

QString seconds(const QElapsedTimer &timer)
{
    // The elapsed milliseconds become seconds with two decimals, so 1234 ms gives "TIEMPO 1.23".
    return QStringLiteral("TIEMPO ") + QString::number(double(timer.elapsed()) / 1000.0, 'f', 2);
}

} // namespace

// ----- The hidden frame

void CatalogueBrowser::Sumar()
{
    m_procedures.Sumar();
}

void CatalogueBrowser::Leer()
{
    QElapsedTimer timer;
    timer.start();
    FixedRecordFile file;
    qint64 records = 0;
    // If the file cannot be opened, the message still appears, with 0 records.
    if (file.open(
            m_catalogue.cataloguePath(), CatalogueRecord::kFileRecordLength, FixedRecordFile::OpenMode::ReadOnly)) {
        records = file.recordCount();
        for (qint64 n = 1; n <= records; ++n)
            file.read(n);
    }
    m_station.ui().messageBox(
        seconds(timer) + QStringLiteral(" (") + QString::number(records) + QStringLiteral(" registros)"), kTitle);
}

void CatalogueBrowser::Buscar()
{
    QElapsedTimer timer;
    timer.start();
    qint64 found = 0;
    // A plain scan from the top, the way the lists were searched before
    // they had an index.
    for (int element = 1; element <= 2 && found == 0; ++element) {
        const CatalogueList &list = m_catalogue.LCAT(element);
        for (qsizetype i = 0; i < list.count(); ++i) {
            // Only the leading code bytes of each line are compared.
            if (list.line(i).first(CatalogueList::kCodeLength) == QByteArrayView(kTimedCode)) {
                found = list.recordNumber(i);
                break;
            }
        }
    }
    m_station.ui().messageBox(seconds(timer) + QStringLiteral(" (") + QString::fromLatin1(kTimedCode)
            + (found > 0 ? QStringLiteral(" registro ") + QString::number(found) : QStringLiteral(" no está")) + u')',
        kTitle);
}
