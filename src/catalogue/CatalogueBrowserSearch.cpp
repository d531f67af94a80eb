#include "CatalogueBrowser.h"

#include "ByteView.h"
#include "Catalogue.h"
#include "CatalogueBrowserView.h"
#include "core/BasicNumber.h"
#include "core/FixedRecordFile.h"
#include "core/Money.h"
#include "core/TextCodec.h"
#include "NameSearch.h"
#include "RecordFieldText.h"

#include <vector>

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

// The cells of a product's row: code, name, type tab, secondary group, group
// (marked by the list the code belongs to), laboratory, VAT letter, cost, PVP,
// bonus and record number, each handed to set(column, text). Columns with
// nothing to show are left alone.
template <typename Set>
void productCells(const CatalogueRecord &record, const CatalogueTypes &types, qint64 recordNumber, Set set)
{
    set(0, record.code());
    set(2, record.name());
    const char type = record.typeCode();
    if (type != ' ') {
        const QStringList &lines = types.FieldValues(5);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QLatin1Char(type))) {
                set(3, types.typeTabs().value(i));
                break;
            }
        }
    }
    set(4, record.text(CatalogueRecord::SecondaryGroupPos, 1));
    const double codeValue = RecordFieldText::value(record.field(CatalogueRecord::CodePos, CatalogueRecord::CodeLen));
    set(5, (codeValue < 600000 ? QStringLiteral("<-") : QStringLiteral(">-")) + record.groupCode());
    const double lab = RecordFieldText::value(record.field(CatalogueRecord::LabPos, CatalogueRecord::LabLen));
    if (lab > 0)
        set(6, RecordFieldText::wholeNumber(lab));
    const char vat = record.vatDigit();
    if (vat != ' ')
        set(7, types.value(4, int(RecordFieldText::value(record.field(CatalogueRecord::VatPos, 1)))).right(1));
    set(8, RecordFieldText::amount(record.field(CatalogueRecord::CostPos, CatalogueRecord::PriceLen)));
    set(9, RecordFieldText::amount(record.field(CatalogueRecord::PvpPos, CatalogueRecord::PriceLen)));
    set(10, record.bonus());
    set(CatalogueBrowser::kRecordColumn, QString::number(recordNumber));
}

} // namespace

// The rows of a search, made when the grid shows them. They read the
// catalogue file, the types and the charge table as they were when the
// search ran: the file through a handle of its own (a rebuilt catalogue
// replaces the file, and the handle keeps reading the one searched), the
// types and charges as copies. A key from 1 up is a record number, read from
// the file and priced; a key below 0 is a record kept already priced, with
// its number, by keep.
class CatalogueBrowser::ProductRows : public GridTable::RowSource
{
public:
    // Nothing when file 25 is the catalogue but it cannot be opened again.
    static std::shared_ptr<ProductRows> make(Catalogue &catalogue)
    {
        auto rows = std::make_shared<ProductRows>(catalogue);
        if (catalogue.productFiles().catalogueIsOpen()) {
            const FixedRecordFile &open = catalogue.file(ProductFiles::kCatalogue);
            if (!rows->m_file.open(open.path(), open.recordLength(), FixedRecordFile::OpenMode::ReadOnly))
                return nullptr;
        }
        return rows;
    }

    explicit ProductRows(Catalogue &catalogue)
        : m_types(catalogue.types())
        , m_charges(catalogue.chargeTable())
    {
    }

    // Whether rows made now would show these types.
    bool shows(const CatalogueTypes &types) const { return m_types == types; }

    // The key of a row showing the record as it is now, with the number
    // given in its last column.
    qint64 keep(const CatalogueRecord &record, qint64 recordNumber)
    {
        // A record is always kDataLength bytes: fill finds each by its index.
        Q_ASSERT(record.bytes().size() == CatalogueRecord::kDataLength);
        m_kept.insert(m_kept.end(), record.bytes().cbegin(), record.bytes().cend());
        m_keptNumbers.push_back(recordNumber);
        return -qint64(m_keptNumbers.size());
    }
    // Drops the kept records, once no row stands for them any more.
    void forgetKept()
    {
        m_kept.clear();
        m_keptNumbers.clear();
    }

    void fill(qint64 key, QList<GridTable::Cell> &cells) override
    {
        const auto set = [&cells](int column, const QString &text) { cells[column].text = text; };
        if (key < 0) {
            const size_t index = size_t(-key - 1);
            const CatalogueRecord record(
                QByteArrayView(m_kept.data() + index * CatalogueRecord::kDataLength, CatalogueRecord::kDataLength));
            productCells(record, m_types, m_keptNumbers.at(index), set);
            return;
        }
        // A closed handle reads blanks, as the record buffer holds when file
        // 25 is not the catalogue.
        CatalogueRecord record(m_file.read(key));
        Catalogue::EffectivePrice(record, m_charges);
        productCells(record, m_types, key, set);
    }

private:
    FixedRecordFile m_file;
    CatalogueTypes m_types;
    ChargeTable m_charges;
    // The kept records one after another, and their numbers. Forgetting them
    // keeps the room they took for the next ones.
    std::vector<char> m_kept;
    std::vector<qint64> m_keptNumbers;
};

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

void CatalogueBrowser::addMatch(const CatalogueList &list, qsizetype index, Matches &matches)
{
    const qint64 recordNumber = list.recordNumber(index);
    if (!matches.rows) {
        addRecord(recordNumber, matches.reader.get());
        return;
    }
    lastMatch = recordNumber;
    ++matches.count;
    if (!Catalogue::hasPrice(list.line(index).sliced(CatalogueRecord::PvpPos - 1, CatalogueRecord::PriceLen)))
        matches.priced = true;
    m_grid.appendPendingRow(matches.rows, recordNumber);
    m_grid.setRow(m_grid.rows() - 1);
}

CatalogueBrowser::Matches CatalogueBrowser::startMatches()
{
    Matches matches;
    matches.rows = ProductRows::make(m_catalogue);
    // Without a handle of their own the rows are made as they are found.
    if (!matches.rows)
        matches.reader = std::make_unique<FixedRecordReader>(m_catalogue.file(ProductFiles::kCatalogue));
    return matches;
}

void CatalogueBrowser::endMatches(const Matches &matches)
{
    if (!matches.rows || matches.count == 0)
        return;
    // The record buffer and the charge table end as if each row had been
    // made at once: the buffer holds the last match, priced, and pricing any
    // match sets the table's default row.
    if (matches.priced)
        m_catalogue.chargeTable().priceCents(CatalogueRecord());
    m_catalogue.ReadCatalogueRecord(lastMatch);
    m_catalogue.EffectivePrice();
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
    Matches matches = startMatches();
    const qsizetype size = list.count();
    for (qsizetype i = 0; i < size; ++i) {
        if (!progress(i, size, 0, 100))
            break;
        if (ByteView::mid(list.line(i), fieldStart - 1, fieldLength) == QByteArrayView(wanted))
            addMatch(list, i, matches);
    }
    endMatches(matches);
}

void CatalogueBrowser::fieldFilter()
{
    const QByteArray wanted = TextCodec::toCp1252(searchValue);
    const bool positive = searchValue == u">";
    // A filter may match thousands of records: each is kept as its number
    // until the grid shows it.
    Matches matches = startMatches();
    eachEntry([this, &wanted, positive, &matches](const CatalogueList &list, qsizetype i) {
        const QByteArrayView field = ByteView::mid(list.line(i), fieldStart - 1, fieldLength);
        const bool match = positive ? positiveValue(field) : field == QByteArrayView(wanted);
        if (match)
            addMatch(list, i, matches);
    });
    endMatches(matches);
}

void CatalogueBrowser::añadir()
{
    m_catalogue.EffectivePrice();
    // The row keeps the priced record and is made when the grid reads it,
    // with the types as they are now. Rows kept for a grid that has since
    // dropped them all are forgotten.
    if (!m_added || !m_added->shows(m_catalogue.types()))
        m_added = std::make_shared<ProductRows>(m_catalogue);
    else if (m_added.use_count() == 1)
        m_added->forgetKept();
    m_grid.appendPendingRow(m_added, m_added->keep(m_catalogue.record(), lastMatch));
    m_grid.setRow(m_grid.rows() - 1);
}
