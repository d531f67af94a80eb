#include "OrderProposal.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "FastRecordReader.h"
#include "SaleLine.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDescriptionWidth = 30;
constexpr int kCodeWidth = 6;
constexpr int kKeyWidth = kDescriptionWidth + kCodeWidth;
const QByteArray kTicketMark = QByteArrayLiteral("<TICKET>");

// Description and code, each cut or padded with blanks to its width.
QByteArray keyOf(QByteArrayView description, QByteArrayView code)
{
    QByteArray key(kKeyWidth, ' ');
    std::copy_n(description.data(), std::min<qsizetype>(description.size(), kDescriptionWidth), key.data());
    std::copy_n(code.data(), std::min<qsizetype>(code.size(), kCodeWidth), key.data() + kDescriptionWidth);
    return key;
}

// The units of a line: its text read as a number, the BASIC way. Units are a
// few characters; longer texts are read through a QString.
qint64 unitsOf(const std::string &text)
{
    if (text.size() > 32)
        return std::llround(basicVal(TextCodec::fromCp1252(QByteArrayView(text.data(), qsizetype(text.size())))));
    QVarLengthArray<char16_t, 32> wide;
    for (const char c : text)
        wide.append(char16_t(static_cast<unsigned char>(c)));
    return std::llround(basicVal(QStringView(wide.data(), wide.size())));
}

} // namespace

void OrderProposal::addKey(QByteArray key, qint64 units)
{
    m_units[key] += units;
}

void OrderProposal::add(const QString &description, const QString &code, qint64 units)
{
    addKey(keyOf(TextCodec::toCp1252(description), TextCodec::toCp1252(code)), units);
}

void OrderProposal::addTicketFile(QByteArrayView bytes)
{
    FastRecordReader reader(bytes);
    while (reader.next()) {
        // Sale headers and anything that is not a whole sale line carry no
        // product; the tickets window skips them the same way.
        if (reader.fieldCount() != SaleLine::kColumns)
            continue;
        const std::string &code = reader.field(SaleLine::Code);
        if (code.empty() || code.compare(0, size_t(kTicketMark.size()), kTicketMark.constData()) == 0)
            continue;
        const std::string &description = reader.field(SaleLine::Description);
        addKey(keyOf(QByteArrayView(description.data(), qsizetype(description.size())),
                   QByteArrayView(code.data(), qsizetype(code.size()))),
            unitsOf(reader.field(SaleLine::Units)));
    }
}

QList<OrderProposal::Entry> OrderProposal::entries() const
{
    struct Keyed
    {
        QString key;
        qint64 units;
    };
    QList<Keyed> keyed;
    keyed.reserve(m_units.size());
    for (auto it = m_units.cbegin(); it != m_units.cend(); ++it)
        keyed.append({ TextCodec::fromCp1252(it.key()), it.value() });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int c = a.key.compare(b.key, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    QList<Entry> result;
    result.reserve(keyed.size());
    for (const Keyed &k : keyed)
        result.append(
            { k.key.mid(kDescriptionWidth, kCodeWidth).trimmed(), k.key.left(kDescriptionWidth).trimmed(), k.units });
    return result;
}
