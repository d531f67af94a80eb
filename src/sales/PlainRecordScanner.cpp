#include "PlainRecordScanner.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Lines up to this many 64-byte words are read here; longer ones, and the
// last few lines of the bytes, go the general way, so that whole words can
// be read without passing the end.
constexpr int kWords = 8;

// Bit i of each mask stands for byte i of a 64-byte window.
struct Masks
{
    std::uint64_t quotes;
    std::uint64_t commas;
    std::uint64_t lineFeeds;
};

inline Masks classify(const char *p)
{
    Masks m { 0, 0, 0 };
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48));
    // The four 16-bit masks of one character class, as one word.
    auto mask = [&](__m128i c) {
        return std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v0, c))))
            | std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v1, c)))) << 16
            | std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v2, c)))) << 32
            | std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v3, c)))) << 48;
    };
    m.quotes = mask(quote);
    m.commas = mask(comma);
    m.lineFeeds = mask(lf);
#else
    for (int i = 0; i < 64; ++i) {
        m.quotes |= std::uint64_t(p[i] == '"') << i;
        m.commas |= std::uint64_t(p[i] == ',') << i;
        m.lineFeeds |= std::uint64_t(p[i] == '\n') << i;
    }
#endif
    return m;
}

// How many bits are set, without counting on a population count
// instruction the processor may not have.
inline int bitCount(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

} // namespace

PlainRecordScanner::Result PlainRecordScanner::read(qsizetype pos)
{
    const char *data = m_bytes.data() + pos;
    if (m_bytes.size() - pos < kWords * 64)
        return Result::Other;

    // The words of the line, up to its line feed.
    std::uint64_t quotes[kWords + 1];
    std::uint64_t commas[kWords + 1];
    int last = 0;
    int lineFeed = 0;
    for (;;) {
        const Masks m = classify(data + 64 * last);
        quotes[last] = m.quotes;
        commas[last] = m.commas;
        if (m.lineFeeds) {
            lineFeed = 64 * last + std::countr_zero(m.lineFeeds);
            break;
        }
        if (++last == kWords)
            return Result::Other;
    }
    quotes[last + 1] = 0;
    commas[last + 1] = 0;

    int length = lineFeed;
    if (length > 0 && data[length - 1] == '\r')
        --length;
    if (length == 0) {
        m_next = pos + lineFeed + 1;
        return Result::Blank;
    }
    if (length < 2 || data[0] != '"' || data[length - 1] != '"')
        return Result::Other;

    // The record is plain when its quotes are exactly the first, the last
    // and the two around each separator '","', and no quote plays two of
    // these parts: then every quote closes the one before it or opens a
    // field, and the separators' commas are the commas outside quotes.
    int separators = 0;
    int kept[kKeptFields]; // the first separators: where the kept fields end
    int keptCount = 0;
    std::uint64_t carried = 0; // opening quotes of separators in the word before
    for (int w = 0; w <= last; ++w) {
        const int left = length - 64 * w;
        const std::uint64_t content = left >= 64 ? ~std::uint64_t(0) : left <= 0 ? 0 : (std::uint64_t(1) << left) - 1;
        const std::uint64_t q = quotes[w] & content;
        std::uint64_t sep = q & ((commas[w] >> 1) | (commas[w + 1] << 63)) & ((quotes[w] >> 2) | (quotes[w + 1] << 62));
        const std::uint64_t opening = (sep << 2) | carried;
        std::uint64_t ends = w == 0 ? 1 : 0;
        if (left > 0 && left <= 64)
            ends |= std::uint64_t(1) << (left - 1);
        if ((sep | opening | ends) != q || (sep & (opening | ends)) != 0 || (opening & ends) != 0)
            return Result::Other;
        carried = sep >> 62;
        separators += bitCount(sep);
        while (sep && keptCount < kKeptFields) {
            kept[keptCount++] = 64 * w + std::countr_zero(sep);
            sep &= sep - 1;
        }
    }

    int start = 1;
    for (int i = 0; i < keptCount; ++i) {
        m_fields[i] = QByteArrayView(data + start, kept[i] - start);
        start = kept[i] + 3;
    }
    if (keptCount < kKeptFields)
        m_fields[keptCount] = QByteArrayView(data + start, length - 1 - start);
    m_fieldCount = separators + 1;
    m_next = pos + lineFeed + 1;
    return Result::Record;
}
