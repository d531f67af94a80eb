#include "OrderProposal.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "FastRecordReader.h"
#include "SaleLine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDescriptionWidth = 30;
constexpr int kCodeWidth = 6;
constexpr int kKeyWidth = kDescriptionWidth + kCodeWidth;
const QByteArray kTicketMark = QByteArrayLiteral("<TICKET>");

// Description and code, each cut or padded with blanks to its width.
void makeKey(std::string &key, QByteArrayView description, QByteArrayView code)
{
    key.assign(size_t(kKeyWidth), ' ');
    std::copy_n(description.data(), std::min<qsizetype>(description.size(), kDescriptionWidth), key.data());
    std::copy_n(code.data(), std::min<qsizetype>(code.size(), kCodeWidth), key.data() + kDescriptionWidth);
}

// The units of a line: its text read as a number, the BASIC way. Sales write
// plain digits, read here directly; anything else goes through basicVal.
qint64 unitsOf(QByteArrayView text)
{
    if (!text.isEmpty() && text.size() <= 9) {
        qint64 value = 0;
        bool digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits)
            return value;
    }
    return std::llround(basicVal(TextCodec::fromCp1252(text)));
}

} // namespace

void OrderProposal::add(const QString &description, const QString &code, qint64 units)
{
    makeKey(m_key, TextCodec::toCp1252(description), TextCodec::toCp1252(code));
    m_units[m_key] += units;
}

void OrderProposal::addTicketFile(QByteArrayView bytes)
{
    FastRecordReader reader(bytes);
    while (reader.next()) {
        // Sale headers and anything that is not a whole sale line carry no
        // product; the tickets window skips them the same way.
        if (reader.fieldCount() != SaleLine::kColumns)
            continue;
        const QByteArrayView code = reader.field(SaleLine::Code);
        if (code.isEmpty() || code.startsWith(kTicketMark))
            continue;
        makeKey(m_key, reader.field(SaleLine::Description), code);
        m_units[m_key] += unitsOf(reader.field(SaleLine::Units));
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
    for (const auto &[key, units] : m_units)
        keyed.append({ TextCodec::fromCp1252(QByteArrayView(key.data(), qsizetype(key.size()))), units });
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
