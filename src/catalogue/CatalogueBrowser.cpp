/*
 * Holds the catalogue browser's grid and the searches that fill it, scanning the in-memory
 * catalogue lists LCAT 1 and 2 rather than the file. The user handlers (Text1Enter, SSTab1Click,
 * Bonific, GTera, Labor) first set searchValue, fieldStart and fieldLength, then call buscarcat,
 * which sends each mode to textSearch, codeFilter or fieldFilter. Each match is read into the
 * Catalogue's single record buffer and turned into a grid row by añadir, so the buffer always
 * holds the last match. firstDisplay has to run before any search, because it loads the catalogue
 * and makes file 25 the catalogue file. close reopens the product files.
 */
#include "CatalogueBrowser.h"

#include "BrowserLists.h"
#include "ByteView.h"
#include "Catalogue.h"
#include "CatalogueBrowserView.h"
#include "CatalogueLoader.h"
#include "CatalogueLoadView.h"
#include "CatalogueProcedures.h"
#include "core/BasicNumber.h"
#include "core/FixedRecordFile.h"
#include "core/Money.h"
#include "core/TextCodec.h"
#include "Extranet.h"
#include "NameSearch.h"
#include "RecordFieldText.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QElapsedTimer>

namespace {

const QString kTitle = QStringLiteral("QUALDO mini");
// The code that "Buscar" times a search for.
const QByteArray kTimedCode = QByteArrayLiteral("712786");
// Progress goes to the view only at indexes 0, 100, 200 and so on, so the view is not asked on
// every entry.
constexpr int kProgressStep = 100;

// basicVal(field) > 0, read straight from the bytes: the bonus filter asks
// it of every entry, and a text per entry would cost more than the scan.
bool positiveValue(QByteArrayView field)
{
    // The bytes are read as a number and only their sign matters. For example, " +0.05" skips the
    // blank, the sign and the leading zeros and gives true at the 5, while "-3", "0.00" and an
    // empty field give false.
    bool signSeen = false;
    bool negative = false;
    bool point = false;
    bool digit = false;
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        // A sign counts only once and only before any digit or point. A later '+' or '-' falls
        // through to the digit test and ends the scan.
        if ((c == '-' || c == '+') && !signSeen && !digit && !point) {
            signSeen = true;
            negative = c == '-';
            continue;
        }
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        digit = true;
        signSeen = true;
        // The first nonzero digit decides the result, and nothing after it is read, so "5x" gives
        // true.
        if (c != '0')
            return !negative;
    }
    // Reached when there is no nonzero digit before the end of the field or before a character
    // that is not part of a number.
    return false;
}

QString seconds(const QElapsedTimer &timer)
{
    // The elapsed milliseconds become seconds with two decimals, so 1234 ms gives "TIEMPO 1.23".
    return QStringLiteral("TIEMPO ") + QString::number(double(timer.elapsed()) / 1000.0, 'f', 2);
}

} // namespace

CatalogueBrowser::CatalogueBrowser(StationLogic &station, Catalogue &catalogue, CatalogueProcedures &procedures)
    : m_station(station)
    , m_catalogue(catalogue)
    , m_procedures(procedures)
{
    const QStringList header = headers();
    // Row 0 holds the headers. Each column's width is its header length times 109 twips, so
    // "Código" (6 characters) gives 654.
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
    // The result of loadTypes is ignored: on failure the caption and tabs come from whatever the
    // types already hold.
    m_catalogue.loadTypes();
    m_caption = m_catalogue.types().caption();
    m_tabs = m_catalogue.types().typeTabs();
}

void CatalogueBrowser::firstDisplay(CatalogueLoadView *loadView)
{
    // Loads the catalogue first. The loading frame is shown only while the group (GTP) and
    // laboratory (LAB) lists are read.
    m_procedures.LeerCatalogo(loadView);
    if (loadView)
        loadView->setLoadingFrameVisible(true);
    setLists(BrowserLists::readGTP(m_station.paths()), BrowserLists::readLAB(m_station.paths()));
    if (loadView)
        loadView->setLoadingFrameVisible(false);
    // Done last, so that later ReadCatalogueRecord calls read file 25 as the catalogue.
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

// ----- Searches

bool CatalogueBrowser::progress(qsizetype index, qsizetype size, int base, int span)
{
    // Without a view the search never reports progress and never stops early.
    if (!m_view || index % kProgressStep != 0)
        return true;
    // For example, in the second list (base 50, span 50), index 300 of 1200 gives 50 + 300*50/1200
    // = 62.
    const int percent = base + int(size > 0 ? index * span / size : 0);
    // When the view refuses, m_stopped is set. It stays set, ending every later progress call,
    // until buscarcat clears it.
    if (!m_view->searchProgress(percent))
        m_stopped = true;
    return !m_stopped;
}

void CatalogueBrowser::buscarcat(int mode)
{
    m_stopped = false;
    // The grid is hidden while rows are added. Every mode except the text search cuts the grid
    // back to the header row, so those results replace the old rows, while text results are added
    // after the old rows.
    m_grid.setVisible(false);
    if (mode != TextSearch)
        m_grid.setRows(1);
    switch (mode) {
    case TextSearch:
        textSearch();
        break;
    case LaboratoryFilter:
    case GroupFilter:
        codeFilter(mode);
        break;
    // TypeFilter, BonusFilter and any other mode compare the field at fieldStart/fieldLength.
    default:
        fieldFilter();
        break;
    }
    if (m_view)
        m_view->searchProgress(0);
    m_grid.setVisible(true);
}

void CatalogueBrowser::addRecord(qint64 recordNumber, FixedRecordReader *reader)
{
    m_catalogue.ReadCatalogueRecord(recordNumber, reader);
    // Set before añadir, because añadir writes lastMatch into the record column.
    lastMatch = recordNumber;
    añadir();
}

void CatalogueBrowser::textSearch()
{
    m_nameList.clear();
    // A text that reads as a nonzero number is treated as a code. FindCatalogueEntry gives 0
    // unless the code is 6 characters long, and then nothing is added.
    if (basicVal(searchValue) != 0) {
        // A code: only its first entry is added.
        const qint64 n = m_catalogue.FindCatalogueEntry(searchValue);
        if (n > 0)
            addRecord(n);
        return;
    }
    const QByteArray needle = TextCodec::toCp1252(searchValue);
    // A text that does not survive the round trip through cp1252 is not searched at all.
    if (TextCodec::fromCp1252(needle) != searchValue)
        return;
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = m_catalogue.LCAT(element);
        const qsizetype size = list.count();
        for (qsizetype i = 0; i < size; ++i) {
            // Parapharmacy moves the progress from 0 to 50 percent, medicines from 50 to 100.
            if (!progress(i, size, element == 1 ? 0 : 50, 50))
                return;
            // Field positions are 1-based, hence the -1 when slicing the list line.
            const QByteArrayView name = list.line(i).sliced(CatalogueRecord::NamePos - 1, CatalogueRecord::NameLen);
            if (!name.contains(needle))
                continue;
            // Name matches add no grid rows. Each one is read and priced only to make an entry,
            // with its PVP, in the name list that Text1Enter offers.
            m_catalogue.ReadCatalogueRecord(list.recordNumber(i));
            m_catalogue.EffectivePrice();
            const CatalogueRecord &record = m_catalogue.record();
            m_nameList.append(NameSearch::entry(record.name(), QStringLiteral(" "), record.pvp(), record.code()));
        }
    }
}

void CatalogueBrowser::codeFilter(int mode)
{
    // Label2 starting with '<' selects parapharmacy, anything else medicines. This is the same
    // marker that añadir and describe derive from a code below 600000.
    const CatalogueList &list = m_catalogue.LCAT(Label2.startsWith(u'<') ? 1 : 2);
    QString code;
    if (mode == LaboratoryFilter) {
        // The laboratory code is the five characters after the marker, so "<  123 …" gives "
        // 123".
        code = Label2.mid(1, 5);
        fieldStart = CatalogueRecord::LabPos;
        fieldLength = CatalogueRecord::LabLen;
    } else {
        // The group code runs from the third character to the first blank.
        code = Label2.mid(2);
        // For example, "<-A01 X" gives "A01" and "<--12 X" gives "12". fieldLength takes the
        // code's length, so any group that starts with the code matches.
        code = code.left(code.indexOf(u' ') < 0 ? code.size() : code.indexOf(u' '));
        if (code.startsWith(u'-'))
            code.remove(0, 1);
        fieldStart = CatalogueRecord::GroupPos;
        fieldLength = int(code.size());
    }
    searchValue = code;
    const QByteArray wanted = TextCodec::toCp1252(code);
    const qsizetype size = list.count();
    for (qsizetype i = 0; i < size; ++i) {
        if (!progress(i, size, 0, 100))
            return;
        if (ByteView::mid(list.line(i), fieldStart - 1, fieldLength) == QByteArrayView(wanted))
            addRecord(list.recordNumber(i));
    }
}

void CatalogueBrowser::fieldFilter()
{
    // A searchValue of ">" (set by Bonific) means any positive value. Any other value must equal
    // the field's bytes exactly.
    const QByteArray wanted = TextCodec::toCp1252(searchValue);
    const bool positive = searchValue == u">";
    // A filter may match thousands of records in file order: they are read
    // in blocks of neighbours.
    FixedRecordReader records(m_catalogue.file(ProductFiles::kCatalogue));
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = m_catalogue.LCAT(element);
        const qsizetype size = list.count();
        for (qsizetype i = 0; i < size; ++i) {
            if (!progress(i, size, element == 1 ? 0 : 50, 50))
                return;
            const QByteArrayView field = ByteView::mid(list.line(i), fieldStart - 1, fieldLength);
            const bool match = positive ? positiveValue(field) : field == QByteArrayView(wanted);
            if (match)
                addRecord(list.recordNumber(i), &records);
        }
    }
}

void CatalogueBrowser::añadir()
{
    // Priced into the buffer before its texts are taken, so a zero PVP shows the computed price.
    m_catalogue.EffectivePrice();
    const CatalogueRecord &record = m_catalogue.record();
    const CatalogueTypes &types = m_catalogue.types();
    const int row = m_grid.rows();
    m_grid.setRows(row + 1);

    const QString code = record.code();
    m_grid.setText(row, 0, code);
    m_grid.setText(row, 2, record.name());
    const char type = record.typeCode();
    if (type != ' ') {
        // The type column shows the tab text whose index matches the first line of types field 5
        // that starts with the record's type character. value(i) gives an empty text when the tabs
        // are shorter than the list.
        const QStringList &lines = types.FieldValues(5);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QLatin1Char(type))) {
                m_grid.setText(row, 3, types.typeTabs().value(i));
                break;
            }
        }
    }
    m_grid.setText(row, 4, record.text(CatalogueRecord::SecondaryGroupPos, 1));
    const double codeValue = RecordFieldText::value(record.field(CatalogueRecord::CodePos, CatalogueRecord::CodeLen));
    // Codes below 600000 get "<-" and all others ">-". describe and codeFilter read this marker
    // back.
    m_grid.setText(row, 5, (codeValue < 600000 ? QStringLiteral("<-") : QStringLiteral(">-")) + record.groupCode());
    const double lab = RecordFieldText::value(record.field(CatalogueRecord::LabPos, CatalogueRecord::LabLen));
    // A laboratory number of zero or less leaves its column empty.
    if (lab > 0)
        m_grid.setText(row, 6, RecordFieldText::wholeNumber(lab));
    const char vat = record.vatDigit();
    if (vat != ' ')
        m_grid.setText(
            row, 7, types.value(4, int(RecordFieldText::value(record.field(CatalogueRecord::VatPos, 1)))).right(1));
    m_grid.setText(row, 8, RecordFieldText::amount(record.field(CatalogueRecord::CostPos, CatalogueRecord::PriceLen)));
    m_grid.setText(row, 9, RecordFieldText::amount(record.field(CatalogueRecord::PvpPos, CatalogueRecord::PriceLen)));
    m_grid.setText(row, 10, record.bonus());
    // The hidden last column (empty header) keeps the record number of the row.
    m_grid.setText(row, kRecordColumn, RecordFieldText::number(lastMatch));
    m_grid.setRow(row);
}

// ----- The user

void CatalogueBrowser::Text1Enter()
{
    // Upper-cased because the text search compares raw bytes.
    searchValue = Text1.toUpper();
    // An empty text would list the whole catalogue as "names".
    if (searchValue.trimmed().isEmpty())
        return;
    // Rows are counted first, so the cursor and focus move only when this entry added something.
    const int before = m_grid.rows();
    buscarcat(TextSearch);
    if (!m_nameList.isEmpty()) {
        StationState &s = m_station.state();
        // The dialog lets the user pick one of the name matches. Its first string, when not empty,
        // is searched again as the new text.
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
    // The order quantity goes into the "Pedir" column of the current row, which must be a data
    // row.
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
    // Each tab stands for the type code that opens its types line, compared against the one-byte
    // type field.
    fieldStart = CatalogueRecord::TypeCodePos;
    fieldLength = 1;
    searchValue = lines.at(tab).left(1);
    buscarcat(TypeFilter);
    // After the filter the current row is the last row added. When nothing matched, rowChange
    // finds no data row and leaves Label2 as it was.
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
    // A group such as "<-12" becomes "<--12" before being matched, as a prefix, against the GTP
    // entries. "<-A01" stays as it is.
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
    // The key is the marker followed by the laboratory number padded to five characters. For
    // example, ">" with "123" gives ">  123", which must equal the first six characters of a LAB
    // entry.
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
    // Without a configured extranet address the user gets a message and no page is shown.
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
    // ">" makes fieldFilter keep the entries whose bonus field is positive.
    searchValue = QStringLiteral(">");
    buscarcat(BonusFilter);
    rowChange(m_grid.row());
}

void CatalogueBrowser::GTera()
{
    if (!m_view)
        return;
    // Label2 takes the picker's answer even when it is empty. An empty answer means the user
    // cancelled, and no filter runs.
    Label2 = m_view->CirGT(Label2);
    if (Label2.isEmpty())
        return;
    buscarcat(GroupFilter);
    rowChange(m_grid.row());
}

void CatalogueBrowser::Labor()
{
    if (!m_view)
        return;
    Label2 = m_view->CirLAB(Label2);
    if (Label2.isEmpty())
        return;
    buscarcat(LaboratoryFilter);
    rowChange(m_grid.row());
}

void CatalogueBrowser::opciones()
{
    m_station.ui().ReMiCatalogo();
}

void CatalogueBrowser::WBNavigated(const QUrl &address)
{
    // Only a change of address is handled, so the message appears once per new address.
    if (address == m_lastAddress)
        return;
    m_lastAddress = address;
    if (Extranet::isFramePage(address))
        m_station.ui().messageBox(QStringLiteral("Acepatdo"), kTitle);
}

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
