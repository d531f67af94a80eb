#include "CatalogueBrowser.h"

#include "BrowserLists.h"
#include "Catalogue.h"
#include "CatalogueBrowserView.h"
#include "CatalogueLoadView.h"
#include "CatalogueProcedures.h"
#include "core/BasicNumber.h"
#include "Extranet.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

namespace {

const QString kTitle = QStringLiteral("QUALDO mini");

} // namespace

CatalogueBrowser::CatalogueBrowser(StationLogic &station, Catalogue &catalogue, CatalogueProcedures &procedures)
    : m_station(station)
    , m_catalogue(catalogue)
    , m_procedures(procedures)
{
    const QStringList header = headers();
    for (int c = 0; c < kColumns; ++c) {
        m_grid.setText(0, c, header.at(c));
        m_grid.setColumnWidth(c, int(header.at(c).size()) * kTwipsPerCharacter);
    }
}

QStringList CatalogueBrowser::headers()
{
    return { QStringLiteral("Código"), QStringLiteral(" "), QStringLiteral("Nombre                      "),
        QStringLiteral("Tipo   "), QStringLiteral("  "), QStringLiteral("GTerap "), QStringLiteral("Lab "),
        QStringLiteral("Iva"), QStringLiteral("Coste  "), QStringLiteral("PVP    "), QStringLiteral("Bonif"),
        QStringLiteral("Pedir"), QString() };
}

void CatalogueBrowser::load()
{
    m_catalogue.loadTypes();
    m_caption = m_catalogue.types().caption();
    m_tabs = m_catalogue.types().typeTabs();
}

void CatalogueBrowser::firstDisplay(CatalogueLoadView *loadView)
{
    m_procedures.LeerCatalogo(loadView);
    if (loadView)
        loadView->setLoadingFrameVisible(true);
    setLists(BrowserLists::readGTP(m_station.paths()), BrowserLists::readLAB(m_station.paths()));
    if (loadView)
        loadView->setLoadingFrameVisible(false);
    m_catalogue.openCatalogueFile();
    focus = Focus::Text1;
}

void CatalogueBrowser::close()
{
    m_procedures.OpenProductFiles();
}

void CatalogueBrowser::setLists(const QStringList &gtp, const QStringList &lab)
{
    m_gtp = gtp;
    m_lab = lab;
}

// ----- The user

void CatalogueBrowser::Text1Enter()
{
    searchValue = Text1.toUpper();
    // An empty text would list the whole catalogue as "names".
    if (searchValue.trimmed().isEmpty())
        return;
    const int before = m_grid.rows();
    buscarcat(TextSearch);
    if (!m_nameList.isEmpty()) {
        StationState &s = m_station.state();
        s.DialogAnswer = m_station.ui().ReBuscar(searchValue, m_nameList);
        m_nameList.clear();
        if (!s.DialogAnswer.first.isEmpty()) {
            searchValue = s.DialogAnswer.first.toUpper();
            buscarcat(TextSearch);
        }
    }
    if (m_grid.rows() > before) {
        rowChange(m_grid.row());
        Text2.clear();
        focus = Focus::Text2;
    }
}

void CatalogueBrowser::Text2Enter()
{
    const int row = m_grid.row();
    if (row < 1 || row >= m_grid.rows())
        return;
    m_grid.setText(row, kOrderColumn, QString::number(basicVal(Text2)));
    Text1.clear();
    Text2.clear();
    focus = Focus::Text1;
}

void CatalogueBrowser::SSTab1Click(int tab)
{
    const QStringList &lines = m_catalogue.types().FieldValues(5);
    if (tab < 0 || tab >= lines.size())
        return;
    fieldStart = CatalogueRecord::TypeCodePos;
    fieldLength = 1;
    searchValue = lines.at(tab).left(1);
    buscarcat(TypeFilter);
    rowChange(m_grid.row());
}

void CatalogueBrowser::rowChange(int row)
{
    if (row < 1 || row >= m_grid.rows())
        return;
    m_grid.setRow(row);
    Label2 = describe(row);
}

QString CatalogueBrowser::describe(int row) const
{
    QString group = m_grid.text(row, 5);
    if (group.size() > 2 && group.at(2).isDigit())
        group.insert(2, u'-');
    QString text;
    for (const QString &entry : m_gtp) {
        if (entry.startsWith(group)) {
            text = entry.mid(group.size()).trimmed();
            break;
        }
    }
    const QString marker = basicVal(m_grid.text(row, 0)) < 600000 ? QStringLiteral("<") : QStringLiteral(">");
    const QString key = marker + m_grid.text(row, 6).rightJustified(5, u' ');
    for (const QString &entry : m_lab) {
        if (entry.left(6) == key) {
            text += QStringLiteral("\nLaboratorio: ") + entry.mid(6);
            break;
        }
    }
    return text;
}

void CatalogueBrowser::Consul()
{
    const int row = m_grid.row();
    if (row < 1 || row >= m_grid.rows())
        return;
    const QUrl base = Extranet::baseAddress(m_station.paths());
    if (base.isEmpty()) {
        m_station.ui().messageBox(QStringLiteral("No está configurada la dirección de la extranet del proveedor "
                                                 "(station.ini, sección [distributor], clave host)."),
            kTitle);
        return;
    }
    if (m_view)
        m_view->showExtranetPage(Extranet::detailPage(base, m_grid.text(row, 0)).toString());
}

void CatalogueBrowser::Bonific()
{
    fieldStart = CatalogueRecord::BonusPos;
    fieldLength = CatalogueRecord::BonusLen;
    searchValue = QStringLiteral(">");
    buscarcat(BonusFilter);
    rowChange(m_grid.row());
}

void CatalogueBrowser::GTera()
{
    pickAndFilter(&CatalogueBrowserView::CirGT, GroupFilter);
}

void CatalogueBrowser::Labor()
{
    pickAndFilter(&CatalogueBrowserView::CirLAB, LaboratoryFilter);
}

void CatalogueBrowser::pickAndFilter(QString (CatalogueBrowserView::*picker)(const QString &), int mode)
{
    if (!m_view)
        return;
    Label2 = (m_view->*picker)(Label2);
    if (Label2.isEmpty())
        return;
    buscarcat(mode);
    rowChange(m_grid.row());
}

void CatalogueBrowser::opciones()
{
    m_station.ui().ReMiCatalogo();
}

void CatalogueBrowser::WBNavigated(const QUrl &address)
{
    if (address == m_lastAddress)
        return;
    m_lastAddress = address;
    if (Extranet::isFramePage(address))
        m_station.ui().messageBox(QStringLiteral("Acepatdo"), kTitle);
}
