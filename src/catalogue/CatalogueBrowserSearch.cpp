#include "CatalogueBrowser.h"

#include "ByteView.h"
#include "Catalogue.h"
#include "CatalogueBrowserView.h"
#include "core/BasicNumber.h"
#include "core/Money.h"
#include "core/TextCodec.h"
#include "NameSearch.h"
#include "RecordFieldText.h"

namespace {

constexpr int kProgressStep = 100;

// basicVal(field) > 0, read straight from the bytes: the bonus filter asks
// it of every entry, and a text per entry would cost more than the scan.
bool positiveValue(QByteArrayView field)
{
    bool signSeen = false;
    bool negative = false;
    bool point = false;
    bool digit = false;
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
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
        if (c != '0')
            return !negative;
    }
    return false;
}

} // namespace

// ----- Searches

bool CatalogueBrowser::progress(qsizetype index, qsizetype size, int base, int span)
{
    if (!m_view || index % kProgressStep != 0)
        return true;
    const int percent = base + int(size > 0 ? index * span / size : 0);
    if (!m_view->searchProgress(percent))
        m_stopped = true;
    return !m_stopped;
}

template <typename Visit> void CatalogueBrowser::eachEntry(Visit visit)
{
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = m_catalogue.LCAT(element);
        const qsizetype size = list.count();
        for (qsizetype i = 0; i < size; ++i) {
            if (!progress(i, size, element == 1 ? 0 : 50, 50))
                return;
            visit(list, i);
        }
    }
}

void CatalogueBrowser::buscarcat(int mode)
{
    m_stopped = false;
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
    lastMatch = recordNumber;
    añadir();
}

void CatalogueBrowser::textSearch()
{
    m_nameList.clear();
    if (basicVal(searchValue) != 0) {
        // A code: only its first entry is added.
        const qint64 n = m_catalogue.FindCatalogueEntry(searchValue);
        if (n > 0)
            addRecord(n);
        return;
    }
    const QByteArray needle = TextCodec::toCp1252(searchValue);
    if (TextCodec::fromCp1252(needle) != searchValue)
        return;
    eachEntry([this, &needle](const CatalogueList &list, qsizetype i) {
        const QByteArrayView name = list.line(i).sliced(CatalogueRecord::NamePos - 1, CatalogueRecord::NameLen);
        if (!name.contains(needle))
            return;
        m_catalogue.ReadCatalogueRecord(list.recordNumber(i));
        m_catalogue.EffectivePrice();
        const CatalogueRecord &record = m_catalogue.record();
        m_nameList.append(NameSearch::entry(record.name(), QStringLiteral(" "), record.pvp(), record.code()));
    });
}

void CatalogueBrowser::codeFilter(int mode)
{
    const CatalogueList &list = m_catalogue.LCAT(Label2.startsWith(u'<') ? 1 : 2);
    QString code;
    if (mode == LaboratoryFilter) {
        code = Label2.mid(1, 5);
        fieldStart = CatalogueRecord::LabPos;
        fieldLength = CatalogueRecord::LabLen;
    } else {
        // The group code runs from the third character to the first blank.
        code = Label2.mid(2);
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
    const QByteArray wanted = TextCodec::toCp1252(searchValue);
    const bool positive = searchValue == u">";
    // A filter may match thousands of records in file order: they are read
    // in blocks of neighbours.
    FixedRecordReader records(m_catalogue.file(ProductFiles::kCatalogue));
    eachEntry([this, &wanted, positive, &records](const CatalogueList &list, qsizetype i) {
        const QByteArrayView field = ByteView::mid(list.line(i), fieldStart - 1, fieldLength);
        const bool match = positive ? positiveValue(field) : field == QByteArrayView(wanted);
        if (match)
            addRecord(list.recordNumber(i), &records);
    });
}

void CatalogueBrowser::añadir()
{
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
    m_grid.setText(row, 5, (codeValue < 600000 ? QStringLiteral("<-") : QStringLiteral(">-")) + record.groupCode());
    const double lab = RecordFieldText::value(record.field(CatalogueRecord::LabPos, CatalogueRecord::LabLen));
    if (lab > 0)
        m_grid.setText(row, 6, RecordFieldText::wholeNumber(lab));
    const char vat = record.vatDigit();
    if (vat != ' ')
        m_grid.setText(
            row, 7, types.value(4, int(RecordFieldText::value(record.field(CatalogueRecord::VatPos, 1)))).right(1));
    m_grid.setText(row, 8, RecordFieldText::amount(record.field(CatalogueRecord::CostPos, CatalogueRecord::PriceLen)));
    m_grid.setText(row, 9, RecordFieldText::amount(record.field(CatalogueRecord::PvpPos, CatalogueRecord::PriceLen)));
    m_grid.setText(row, 10, record.bonus());
    m_grid.setText(row, kRecordColumn, QString::number(lastMatch));
    m_grid.setRow(row);
}
