#include "OrderProposal.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "FastRecordReader.h"
#include "SaleLine.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

const QByteArray kTicketMark = QByteArrayLiteral("<TICKET>");

// A multiplicative hash, its top bits picking the slot.
size_t slotOf(std::uint64_t code, size_t size)
{
    return size_t((code * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(size)));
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
    // The code's six characters, padded with blanks, make one number.
    std::uint64_t key = 0;
    for (int i = 0; i < kCodeWidth; ++i)
        key = (key << 8) | static_cast<unsigned char>(i < code.size() ? code[i] : ' ');
    Product product;
    product.description.fill(0x2020202020202020ull);
    std::copy_n(description.data(), std::min<qsizetype>(description.size(), kDescriptionWidth),
        reinterpret_cast<char *>(product.description.data()));
    std::vector<Product> &products = named(key);
    for (Product &p : products) {
        if (((p.description[0] ^ product.description[0]) | (p.description[1] ^ product.description[1])
                | (p.description[2] ^ product.description[2]) | (p.description[3] ^ product.description[3]))
            == 0) {
            p.units += units;
            return;
        }
    }
    product.units = units;
    products.push_back(product);
}

std::vector<OrderProposal::Product> &OrderProposal::named(std::uint64_t code)
{
    if (m_slotCodes.size() < 2 * (m_groups.size() + 1)) {
        // Grow and place every code again.
        const size_t size = std::max<size_t>(64, m_slotCodes.size() * 2);
        m_slotCodes.assign(size, 0);
        m_slotGroups.assign(size, -1);
        for (size_t g = 0; g < m_groups.size(); ++g) {
            size_t slot = slotOf(m_codes[g], size);
            while (m_slotGroups[slot] >= 0)
                slot = (slot + 1) & (size - 1);
            m_slotCodes[slot] = m_codes[g];
            m_slotGroups[slot] = int(g);
        }
    }
    const size_t size = m_slotCodes.size();
    size_t slot = slotOf(code, size);
    while (m_slotGroups[slot] >= 0) {
        if (m_slotCodes[slot] == code)
            return m_groups[size_t(m_slotGroups[slot])];
        slot = (slot + 1) & (size - 1);
    }
    m_slotCodes[slot] = code;
    m_slotGroups[slot] = int(m_groups.size());
    m_codes.push_back(code);
    return m_groups.emplace_back();
}

void OrderProposal::add(const QString &description, const QString &code, qint64 units)
{
    addBytes(TextCodec::toCp1252(description), TextCodec::toCp1252(code), units);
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
        addBytes(reader.field(SaleLine::Description), code, unitsOf(reader.field(SaleLine::Units)));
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
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const std::uint64_t code = m_codes[g];
        QByteArray codeBytes(kCodeWidth, ' ');
        for (int i = 0; i < kCodeWidth; ++i)
            codeBytes[kCodeWidth - 1 - i] = char((code >> (8 * i)) & 0xFF);
        for (const Product &p : m_groups[g]) {
            const QByteArray key
                = QByteArray(reinterpret_cast<const char *>(p.description.data()), kDescriptionWidth) + codeBytes;
            keyed.append({ TextCodec::fromCp1252(key), p.units });
        }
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
