#include "OrderProposal.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "FastRecordReader.h"
#include "PlainRecordScanner.h"
#include "SaleLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QByteArray kTicketMark = QByteArrayLiteral("<TICKET>");

// The top half of a key's hash, kept in its slot; its low bits pick the slot.
constexpr std::uint64_t kTagBits = 0xFFFFFFFF00000000ull;

size_t slotOf(std::uint64_t tag, size_t mask)
{
    return size_t(tag >> 32) & mask;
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

void OrderProposal::addBytes(QByteArrayView description, QByteArrayView code, qint64 units)
{
    // The key as the proposal's list entries compare products: the first 30
    // characters of the description and the first 6 of the code, padded
    // with blanks.
    char bytes[sizeof(Product::key)];
    std::memset(bytes, ' ', sizeof bytes);
    if (!description.isEmpty())
        std::memcpy(bytes, description.data(), size_t(std::min<qsizetype>(description.size(), kDescriptionWidth)));
    if (!code.isEmpty())
        std::memcpy(bytes + kCodeOffset, code.data(), size_t(std::min<qsizetype>(code.size(), kCodeWidth)));
    Product product;
    std::memcpy(product.key.data(), bytes, sizeof bytes);
    product.units = units;

    std::uint64_t hash = 0;
    for (const std::uint64_t word : product.key)
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    const std::uint64_t tag = hash & kTagBits;

    if (m_slots.size() < 2 * (m_products.size() + 1))
        grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = slotOf(tag, mask);; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_slots[slot];
        if (entry == 0) {
            m_slots[slot] = tag | (m_products.size() + 1);
            m_products.push_back(product);
            return;
        }
        if ((entry & kTagBits) == tag) {
            Product &p = m_products[size_t(entry & ~kTagBits) - 1];
            if (((p.key[0] ^ product.key[0]) | (p.key[1] ^ product.key[1]) | (p.key[2] ^ product.key[2])
                    | (p.key[3] ^ product.key[3]) | (p.key[4] ^ product.key[4]))
                == 0) {
                p.units += units;
                return;
            }
        }
    }
}

void OrderProposal::grow()
{
    // Twice the size, every product placed again by the hash its slot keeps.
    const std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(std::max<size_t>(64, old.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (const std::uint64_t entry : old) {
        if (entry == 0)
            continue;
        size_t slot = slotOf(entry & kTagBits, mask);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }
}

void OrderProposal::add(const QString &description, const QString &code, qint64 units)
{
    addBytes(TextCodec::toCp1252(description), TextCodec::toCp1252(code), units);
}

void OrderProposal::addLine(QByteArrayView code, QByteArrayView description, QByteArrayView units)
{
    // Sale headers carry no product; the tickets window skips them the same
    // way.
    if (code.isEmpty() || code.startsWith(kTicketMark))
        return;
    addBytes(description, code, unitsOf(units));
}

void OrderProposal::addTicketFile(QByteArrayView bytes)
{
    static_assert(SaleLine::Code < PlainRecordScanner::kKeptFields
        && SaleLine::Description < PlainRecordScanner::kKeptFields
        && SaleLine::Units < PlainRecordScanner::kKeptFields);
    // Lines as charging writes them are read in place; any other record is
    // read again the general way. Records that are not whole sale lines
    // carry no product.
    PlainRecordScanner plain(bytes);
    FastRecordReader general(bytes);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        switch (plain.read(pos)) {
        case PlainRecordScanner::Result::Record:
            if (plain.fieldCount() == SaleLine::kColumns)
                addLine(plain.field(SaleLine::Code), plain.field(SaleLine::Description), plain.field(SaleLine::Units));
            pos = plain.nextRecord();
            break;
        case PlainRecordScanner::Result::Blank:
            pos = plain.nextRecord();
            break;
        case PlainRecordScanner::Result::Other:
            general.seek(pos);
            if (!general.next())
                return;
            if (general.fieldCount() == SaleLine::kColumns)
                addLine(general.field(SaleLine::Code), general.field(SaleLine::Description),
                    general.field(SaleLine::Units));
            pos = general.position();
            break;
        }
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
    keyed.reserve(qsizetype(m_products.size()));
    for (const Product &p : m_products) {
        const char *bytes = reinterpret_cast<const char *>(p.key.data());
        QByteArray key(bytes, kDescriptionWidth);
        key.append(bytes + kCodeOffset, kCodeWidth);
        keyed.append({ TextCodec::fromCp1252(key), p.units });
    }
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
