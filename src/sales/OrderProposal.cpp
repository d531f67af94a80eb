#include "OrderProposal.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "FastRecordReader.h"
#include "PlainRecordScanner.h"
#include "SaleLine.h"
#include "TicketDay.h"

#include <algorithm>
#include <bit>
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

constexpr std::uint64_t kBlanks = 0x2020202020202020ull;

// The first `size` bytes of a word loaded from p, blanks after them; reads
// all eight bytes.
inline std::uint64_t paddedWord(const char *p, qsizetype size)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (size >= 8)
        return word;
    if (size <= 0)
        return kBlanks;
    const std::uint64_t kept = (std::uint64_t(1) << (8 * size)) - 1;
    return (word & kept) | (kBlanks & ~kept);
}

// The text in Windows-1252. Text without characters 0x80-0x9F or above 0xFF
// is the same in Latin-1, which Qt encodes without a converter.
QByteArray windows1252(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && (c.unicode() < 0xA0 || c.unicode() > 0xFF))
            return TextCodec::toCp1252(text);
    }
    return text.toLatin1();
}

// The units of a line: its text read as a number, the BASIC way. Sales write
// plain digits, read here directly; anything else as the day's tickets read it.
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
    return TicketDay::unitCount(TextCodec::fromCp1252(text));
}

} // namespace

void OrderProposal::addBytes(QByteArrayView description, QByteArrayView code, qint64 units, const char *readableEnd)
{
    // The key as the proposal's list entries compare products: the first 30
    // characters of the description and the first 6 of the code, padded
    // with blanks.
    addProduct({ keyOf(description, code, readableEnd), units });
}

void OrderProposal::merge(const OrderProposal &other)
{
    for (const Product &p : other.m_products)
        addProduct(p);
}

void OrderProposal::addProduct(const Product &product)
{
    // Each word multiplied on its own, so that the products overlap.
    const std::uint64_t mixed = (product.key[0] * 0x9E3779B97F4A7C15ull) ^ (product.key[1] * 0xC2B2AE3D27D4EB4Full)
        ^ (product.key[2] * 0x165667B19E3779F9ull) ^ (product.key[3] * 0xD6E8FEB86659FD93ull)
        ^ (product.key[4] * 0xFF51AFD7ED558CCDull);
    const std::uint64_t tag = ((mixed ^ (mixed >> 29)) * 0x94D049BB133111EBull) & kTagBits;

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
                p.units += product.units;
                return;
            }
        }
    }
}

std::array<std::uint64_t, 5> OrderProposal::keyOf(
    QByteArrayView description, QByteArrayView code, const char *readableEnd)
{
    std::array<std::uint64_t, 5> key;
    const qsizetype descriptionSize = std::min<qsizetype>(description.size(), kDescriptionWidth);
    const qsizetype codeSize = std::min<qsizetype>(code.size(), kCodeWidth);
    if constexpr (std::endian::native == std::endian::little) {
        // Whole words straight from the fields when the bytes after them
        // can be read: fields in place in a file, away from its end.
        if (readableEnd && readableEnd - description.data() >= 32 && readableEnd - code.data() >= 8) {
            for (int i = 0; i < 4; ++i)
                key[size_t(i)] = paddedWord(description.data() + 8 * i, descriptionSize - 8 * i);
            key[4] = paddedWord(code.data(), codeSize);
            return key;
        }
    }
    char bytes[sizeof key];
    std::memset(bytes, ' ', sizeof bytes);
    if (descriptionSize > 0)
        std::memcpy(bytes, description.data(), size_t(descriptionSize));
    if (codeSize > 0)
        std::memcpy(bytes + kCodeOffset, code.data(), size_t(codeSize));
    std::memcpy(key.data(), bytes, sizeof bytes);
    return key;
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
    addBytes(windows1252(description), windows1252(code), units, nullptr);
}

void OrderProposal::addLine(
    QByteArrayView code, QByteArrayView description, QByteArrayView units, const char *readableEnd)
{
    // Sale headers carry no product; the tickets window skips them the same
    // way.
    if (code.isEmpty() || code.startsWith(kTicketMark))
        return;
    addBytes(description, code, unitsOf(units), readableEnd);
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
                addLine(plain.field(SaleLine::Code), plain.field(SaleLine::Description), plain.field(SaleLine::Units),
                    bytes.data() + bytes.size());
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
                    general.field(SaleLine::Units), nullptr);
            pos = general.position();
            break;
        }
    }
}

namespace {

// Each byte of code page 1252 as the big-endian UTF-16 of its character and
// of its case-folded form: texts of these bytes then order by memcmp as
// their texts do, without regard to case or with it.
struct SortBytes
{
    std::array<std::array<uchar, 2>, 256> exact;
    std::array<std::array<uchar, 2>, 256> folded;
    bool oneCharacterEach = true;

    SortBytes()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = TextCodec::fromCp1252(all);
        oneCharacterEach = text.size() == 256;
        for (int b = 0; b < 256 && oneCharacterEach; ++b) {
            const char16_t c = text.at(b).unicode();
            const char16_t f = text.at(b).toCaseFolded().unicode();
            oneCharacterEach = !QChar::isSurrogate(c) && !QChar::isSurrogate(f);
            exact[size_t(b)] = { uchar(c >> 8), uchar(c & 0xFF) };
            folded[size_t(b)] = { uchar(f >> 8), uchar(f & 0xFF) };
        }
    }
};

} // namespace

QList<OrderProposal::Entry> OrderProposal::entries() const
{
    constexpr int kLength = kDescriptionWidth + kCodeWidth;
    const auto textBytes = [](const Product &p) {
        const char *bytes = reinterpret_cast<const char *>(p.key.data());
        QByteArray key(bytes, kDescriptionWidth);
        key.append(bytes + kCodeOffset, kCodeWidth);
        return key;
    };
    const auto entryOf = [](const QString &key, qint64 units) {
        return Entry { key.mid(kDescriptionWidth, kCodeWidth).trimmed(), key.left(kDescriptionWidth).trimmed(), units };
    };
    QList<Entry> result;
    result.reserve(qsizetype(m_products.size()));

    // The list's order: description and code as one text without regard to
    // case, then with it. Every key is 36 single-byte characters, so the
    // comparison of texts is that of their characters' sort bytes.
    static const SortBytes sortBytes;
    if (sortBytes.oneCharacterEach) {
        std::vector<std::array<uchar, 4 * kLength>> sortable(m_products.size()); // folded, then exact
        std::vector<size_t> order(m_products.size());
        for (size_t i = 0; i < m_products.size(); ++i) {
            const uchar *key = reinterpret_cast<const uchar *>(m_products[i].key.data());
            uchar *out = sortable[i].data();
            for (int c = 0; c < kLength; ++c) {
                const uchar b = key[c < kDescriptionWidth ? c : kCodeOffset + c - kDescriptionWidth];
                std::memcpy(out + 2 * c, sortBytes.folded[b].data(), 2);
                std::memcpy(out + 2 * (kLength + c), sortBytes.exact[b].data(), 2);
            }
            order[i] = i;
        }
        // The indices are sorted rather than the sort bytes, which are long.
        std::sort(order.begin(), order.end(), [&sortable](size_t a, size_t b) {
            return std::memcmp(sortable[a].data(), sortable[b].data(), sortable[a].size()) < 0;
        });
        // Each byte is one character, so the description and the code are
        // decoded from their own bytes.
        for (const size_t i : order) {
            const Product &p = m_products[i];
            const char *bytes = reinterpret_cast<const char *>(p.key.data());
            result.append({ TextCodec::fromCp1252(QByteArrayView(bytes + kCodeOffset, kCodeWidth)).trimmed(),
                TextCodec::fromCp1252(QByteArrayView(bytes, kDescriptionWidth)).trimmed(), p.units });
        }
        return result;
    }

    struct Keyed
    {
        QString key;
        qint64 units;
    };
    QList<Keyed> keyed;
    keyed.reserve(qsizetype(m_products.size()));
    for (const Product &p : m_products)
        keyed.append({ TextCodec::fromCp1252(textBytes(p)), p.units });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int c = a.key.compare(b.key, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    for (const Keyed &k : keyed)
        result.append(entryOf(k.key, k.units));
    return result;
}
