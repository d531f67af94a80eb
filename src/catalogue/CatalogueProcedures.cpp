/*
 * Forwards the station's catalogue commands to the Catalogue. It takes the station mode and user
 * interface from StationLogic and reports outcomes in message boxes titled kTitle. LeerCatalogo
 * drives the loading notice and an optional view while the catalogue loads, then makes sure a
 * charge table is in place. buscarnombre leaves its search result in the station state as well as
 * returning it.
 */
#include "CatalogueProcedures.h"

#include "Catalogue.h"
#include "CatalogueLoadView.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QElapsedTimer>

namespace {

const QString kTitle = QStringLiteral("QUALDO mini");

} // namespace

CatalogueProcedures::CatalogueProcedures(StationLogic &station, Catalogue &catalogue)
    : m_station(station)
    , m_catalogue(catalogue)
{
}

void CatalogueProcedures::OpenProductFiles()
{
    m_catalogue.OpenProductFiles(m_station.state().StationMode);
}

void CatalogueProcedures::clearCatalogueLists()
{
    m_catalogue.LCAT(0).clear();
}

void CatalogueProcedures::LeerCatalogo(CatalogueLoadView *view)
{
    // Once element 2 holds an entry, every later call returns at once, before the view or the
    // notice is touched.
    if (m_catalogue.LCAT(2).count() >= 1)
        return;
    Ui &ui = m_station.ui();
    if (view)
        view->setLoadingFrameVisible(true);
    const QString notice = QStringLiteral("Cargando Catálogo");
    ui.loadingNotice(notice, 0);
    // The progress callback passes the same percent to the view's bar and to the notice.
    m_catalogue.loadCatalogue([&](int percent) {
        if (view)
            view->setProgress(percent);
        ui.loadingNotice(notice, percent);
    });
    ui.loadingNotice(QString(), -1);
    // The catalogue is in: its loading notice goes before the own-prices
    // window may open over it asking for the charges.
    if (view) {
        view->setProgress(0);
        view->setLoadingFrameVisible(false);
    }

    QString chargesError;
    // When the table fails to load, the error text, if there is one, is shown before the
    // own-prices window opens; the reload after that window asks for no error text, so a second
    // failure shows no message.
    if (!m_catalogue.loadChargeTable(&chargesError)) {
        if (!chargesError.isEmpty())
            ui.messageBox(chargesError + QStringLiteral("\nVuelva a guardar los cargos y márgenes."), kTitle);
        // The own-prices window saves cargos.txt; what it saved is the table.
        ui.ReMiCatalogo();
        m_catalogue.loadChargeTable();
    }
}

void CatalogueProcedures::Sumar()
{
    QElapsedTimer elapsed;
    elapsed.start();
    const Catalogue::Outcome outcome = m_catalogue.buildCatalogue();
    Ui &ui = m_station.ui();
    if (!outcome.error.isEmpty()) {
        ui.messageBox(outcome.error, kTitle);
        return;
    }
    if (!outcome.warning.isEmpty())
        ui.messageBox(outcome.warning, kTitle);
    // The time is shown in seconds with two decimals: an elapsed 1234 ms shows as "TIEMPO 1.23".
    ui.messageBox(QStringLiteral("TIEMPO ") + QString::number(double(elapsed.elapsed()) / 1000.0, 'f', 2), kTitle);
}

void CatalogueProcedures::gar()
{
    OpenProductFiles();
    Ui &ui = m_station.ui();
    ui.messageBox(QStringLiteral("Antes:Actualizar CGCOF"), kTitle);
    const Catalogue::Outcome outcome = m_catalogue.generateOwnProducts();
    if (!outcome.error.isEmpty()) {
        ui.messageBox(outcome.error, kTitle);
        return;
    }
    ui.messageBox(QString::number(outcome.records) + QStringLiteral(" BAmini generado"), kTitle);
}

QString CatalogueProcedures::buscarnombre(const QString &text)
{
    StationState &s = m_station.state();
    const QString wanted = text.toUpper();
    const QStringList entries = m_catalogue.searchByName(wanted, s.StationMode);
    s.EntryBuffer.clear();
    s.control(Control::Label2).text.clear();
    s.control(Control::EntDatos).visible = false;
    // Nothing found: no window, and no answer left over from an earlier one.
    s.DialogAnswer = {};
    if (!entries.isEmpty())
        s.DialogAnswer = m_station.ui().ReBuscar(wanted, entries);
    else
        s.hint(QStringLiteral("Ningún producto empieza por «") + wanted
            + QStringLiteral("»: pruebe con menos letras o pase el código"));
    m_station.ui().refresh();
    // With no entries this is the empty first member left by the reset above.
    return s.DialogAnswer.first;
}
