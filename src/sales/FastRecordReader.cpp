#include "FastRecordReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The blanks QString::trimmed() takes off an unquoted field, as Windows-1252
// bytes (0xA0 is the no-break space).
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0xA0;
}

bool endsField(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// Bit i of each mask stands for byte i of a 64-byte window.
struct Masks
{
    std::uint64_t quotes;
    std::uint64_t ends; // commas and line ends
};

Masks classify(const char *p)
{
    Masks m { 0, 0 };
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        const auto q = std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
        const __m128i e
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf));
        m.quotes |= std::uint64_t(q) << (16 * k);
        m.ends |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(e))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        m.quotes |= std::uint64_t(p[i] == '"') << i;
        m.ends |= std::uint64_t(endsField(p[i])) << i;
    }
#endif
    return m;
}

// How many bits are set: 0, 1, 2, or 3 for three or more. Enough to tell
// bare and plainly quoted fields from the rest, without a population count
// the processor may not have.
int quoteCount(std::uint64_t bits)
{
    if (bits == 0)
        return 0;
    bits &= bits - 1;
    if (bits == 0)
        return 1;
    bits &= bits - 1;
    return bits == 0 ? 2 : 3;
}

// Bit i set when an odd number of quotes stand at or before byte i: the
// bytes inside quotes, with the opening quote.
std::uint64_t insideQuotes(std::uint64_t quotes)
{
    quotes ^= quotes << 1;
    quotes ^= quotes << 2;
    quotes ^= quotes << 4;
    quotes ^= quotes << 8;
    quotes ^= quotes << 16;
    quotes ^= quotes << 32;
    return quotes;
}

} // namespace

FastRecordReader::FastRecordReader(QByteArrayView bytes)
    : m_bytes(bytes)
{
    m_fields.reserve(20);
}

std::string &FastRecordReader::scratch()
{
    if (m_scratchUsed == m_scratch.size())
        m_scratch.emplace_back();
    std::string &s = m_scratch[m_scratchUsed++];
    s.clear();
    return s;
}

bool FastRecordReader::next()
{
    const qsizetype n = m_bytes.size();
    while (m_pos < n) {
        const qsizetype start = m_pos;
        switch (readRecordByMasks()) {
        case Read::Record:
            return true;
        case Read::Blank:
            continue;
        case Read::Unsure:
            m_pos = start;
            m_window = false;
            if (readRecordByCharacters())
                return true;
            continue;
        }
    }
    m_fields.clear();
    return false;
}

// The common fields, plainly quoted or bare, are taken here in place; the
// rest goes to addOddField.
inline bool FastRecordReader::addField(qsizetype begin, qsizetype end, int quotes, bool *quoted)
{
    const char *data = m_bytes.data();
    if (quotes == 2 && end - begin >= 2 && data[begin] == '"' && data[end - 1] == '"') {
        *quoted = true;
        m_fields.push_back(QByteArrayView(data + begin + 1, end - begin - 2));
        return true;
    }
    if (quotes == 0
        && (begin == end
            || (!isBlank(static_cast<unsigned char>(data[begin]))
                && !isBlank(static_cast<unsigned char>(data[end - 1]))))) {
        m_fields.push_back(QByteArrayView(data + begin, end - begin));
        return true;
    }
    return addOddField(begin, end, quotes, quoted);
}

bool FastRecordReader::addOddField(qsizetype begin, qsizetype end, int quotes, bool *quoted)
{
    const char *data = m_bytes.data();
    if (quotes == 0) {
        while (begin < end && isBlank(static_cast<unsigned char>(data[begin])))
            ++begin;
        while (end > begin && isBlank(static_cast<unsigned char>(data[end - 1])))
            --end;
        m_fields.push_back(QByteArrayView(data + begin, end - begin));
        return true;
    }
    // Quoted from the first character to the last, nothing outside, inner
    // quotes only in doubled pairs, each standing for one quote.
    if (quotes < 3 || end - begin < 2 || data[begin] != '"' || data[end - 1] != '"')
        return false;
    *quoted = true;
    std::string &rebuilt = scratch();
    for (qsizetype i = begin + 1; i < end - 1; ++i) {
        if (data[i] == '"') {
            if (i + 1 >= end - 1 || data[i + 1] != '"')
                return false;
            ++i;
        }
        rebuilt.push_back(data[i]);
    }
    m_fields.push_back(QByteArrayView(rebuilt.data(), qsizetype(rebuilt.size())));
    return true;
}

void FastRecordReader::loadWindow(qsizetype base, std::uint64_t carry)
{
    const qsizetype n = m_bytes.size();
    const char *window = m_bytes.data() + base;
    char tail[64];
    if (n - base < 64) {
        std::memset(tail, 0, sizeof tail);
        std::memcpy(tail, window, size_t(n - base));
        window = tail;
    }
    const Masks m = classify(window);
    const std::uint64_t inside = insideQuotes(m.quotes) ^ carry;
    m_base = base;
    m_ends = m.ends & ~inside;
    m_quotesLeft = m.quotes;
    m_carry = (inside >> 63) ? ~std::uint64_t(0) : 0;
    m_window = true;
}

FastRecordReader::Read FastRecordReader::readRecordByMasks()
{
    const char *data = m_bytes.data();
    const qsizetype n = m_bytes.size();
    m_fields.clear();
    m_scratchUsed = 0;
    qsizetype fieldStart = m_pos;
    int quotes = 0;
    bool commas = false;
    bool quoted = false;

    // A record without commas or quotes holds something when a character
    // other than a blank or a tab is in it.
    auto blank = [&](qsizetype end) {
        if (commas || quoted)
            return false;
        for (qsizetype i = fieldStart; i < end; ++i) {
            if (data[i] != ' ' && data[i] != '\t')
                return false;
        }
        return true;
    };

    // A record starts outside quotes; the window of the record before goes
    // on when this one starts inside it.
    if (!m_window || m_pos >= m_base + 64)
        loadWindow(m_pos, 0);
    // The window's masks in locals, kept in registers while the fields are
    // stored, and handed back when the record ends.
    std::uint64_t ends = m_ends;
    std::uint64_t quotesLeft = m_quotesLeft;
    for (;;) {
        while (ends) {
            const int bit = std::countr_zero(ends);
            const std::uint64_t upTo = bit == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << bit) - 1;
            quotes = std::min(3, quotes + quoteCount(quotesLeft & upTo));
            quotesLeft &= ~upTo;
            ends &= ends - 1;
            const qsizetype end = m_base + bit;
            if (!addField(fieldStart, end, quotes, &quoted)) {
                m_window = false;
                return Read::Unsure;
            }
            quotes = 0;
            if (data[end] != ',') {
                m_ends = ends;
                m_quotesLeft = quotesLeft;
                const bool isBlank = blank(end);
                m_pos = end + 1;
                return isBlank ? Read::Blank : Read::Record;
            }
            commas = true;
            fieldStart = end + 1;
        }
        quotes = std::min(3, quotes + quoteCount(quotesLeft));
        if (m_base + 64 >= n) {
            m_window = false;
            if (!addField(fieldStart, n, quotes, &quoted))
                return Read::Unsure;
            const bool isBlank = blank(n);
            m_pos = n;
            return isBlank ? Read::Blank : Read::Record;
        }
        loadWindow(m_base + 64, m_carry);
        ends = m_ends;
        quotesLeft = m_quotesLeft;
    }
}

bool FastRecordReader::readRecordByCharacters()
{
    const char *data = m_bytes.data();
    const qsizetype n = m_bytes.size();
    qsizetype pos = m_pos;
    m_fields.clear();
    m_scratchUsed = 0;
    bool hasContent = false;
    for (;;) {
        // Unquoted text, up to the end of the field or an opening quote
        // (which drops it).
        const qsizetype begin = pos;
        while (pos < n) {
            const char c = data[pos];
            if (endsField(c) || c == '"')
                break;
            if (c != ' ' && c != '\t')
                hasContent = true;
            ++pos;
        }
        QByteArrayView value;
        if (pos < n && data[pos] == '"') {
            hasContent = true;
            qsizetype segment = ++pos;
            std::string *rebuilt = nullptr;
            for (;;) {
                const void *quote = std::memchr(data + pos, '"', size_t(n - pos));
                pos = quote ? static_cast<const char *>(quote) - data : n;
                if (pos + 1 < n && data[pos + 1] == '"') {
                    // A doubled quote stands for one quote character.
                    if (!rebuilt)
                        rebuilt = &scratch();
                    rebuilt->append(data + segment, size_t(pos - segment + 1));
                    pos += 2;
                    segment = pos;
                    continue;
                }
                break;
            }
            if (rebuilt) {
                rebuilt->append(data + segment, size_t(pos - segment));
                value = QByteArrayView(rebuilt->data(), qsizetype(rebuilt->size()));
            } else {
                value = QByteArrayView(data + segment, pos - segment);
            }
            if (pos < n)
                ++pos; // the closing quote
            // Text between the closing quote and the end of the field is
            // dropped.
            while (pos < n && !endsField(data[pos]))
                ++pos;
        } else {
            qsizetype b = begin;
            qsizetype e = pos;
            while (b < e && isBlank(static_cast<unsigned char>(data[b])))
                ++b;
            while (e > b && isBlank(static_cast<unsigned char>(data[e - 1])))
                --e;
            value = QByteArrayView(data + b, e - b);
        }
        m_fields.push_back(value);
        if (pos >= n)
            break;
        if (data[pos++] == ',') {
            hasContent = true;
            continue;
        }
        break; // a line end ends the record
    }
    m_pos = pos;
    return hasContent;
}
