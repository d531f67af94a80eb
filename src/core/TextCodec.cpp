#include "TextCodec.h"

#include <QList>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// Both code pages convert through tables of their 256 characters, built to
// give exactly what the station's earlier ICU-based conversion gave: the same
// character for every byte, the same byte for every character that has one,
// "?" for one that has none (a surrogate pair counting as one character), and
// nothing at all for the default-ignorable characters, which ICU drops, nor
// for an unpaired high surrogate at the very end.

namespace {

struct Table
{
    std::array<char16_t, 256> toUnicode;
};

// Both code pages keep ASCII in their lower half (code page 850 with three
// controls exchanged); each table lists its upper half.
using UpperHalf = std::array<char16_t, 128>;

constexpr Table withAscii(const UpperHalf &upper)
{
    Table table {};
    for (size_t b = 0; b < 128; ++b) {
        table.toUnicode[b] = char16_t(b);
        table.toUnicode[128 + b] = upper[b];
    }
    return table;
}

// clang-format off
// Code page 1252: bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows leaves
// undefined, stand for the C1 controls of the same value.
constexpr Table kCp1252 = withAscii({ {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
} });

// clang-format on

// Code page 850 as IBM defines it: the controls 0x1A, 0x1C and 0x7F are
// exchanged.
constexpr Table exchangeControls(Table table)
{
    table.toUnicode[0x1A] = 0x001C;
    table.toUnicode[0x1C] = 0x007F;
    table.toUnicode[0x7F] = 0x001A;
    return table;
}

// clang-format off
constexpr Table kCp850 = exchangeControls(withAscii({ {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
} }));

// clang-format on

// Characters that have no byte and are dropped instead of becoming "?".
struct Range
{
    char32_t first;
    char32_t last;
};
constexpr Range kIgnorable[] = {
    { 0x034F, 0x034F },
    { 0x061C, 0x061C },
    { 0x115F, 0x1160 },
    { 0x17B4, 0x17B5 },
    { 0x180B, 0x180F },
    { 0x200B, 0x200F },
    { 0x202A, 0x202E },
    { 0x2060, 0x206F },
    { 0x3164, 0x3164 },
    { 0xFE00, 0xFE0F },
    { 0xFEFF, 0xFEFF },
    { 0xFFA0, 0xFFA0 },
    { 0xFFF0, 0xFFF8 },
    { 0x1BCA0, 0x1BCA3 },
    { 0x1D173, 0x1D17A },
    { 0xE0000, 0xE0FFF },
};

bool isIgnorable(char32_t c)
{
    if (c < kIgnorable[0].first)
        return false;
    for (const Range &r : kIgnorable) {
        if (c < r.first)
            return false;
        if (c <= r.last)
            return true;
    }
    return false;
}

// The reverse of a table, in pages of 256 characters: only the pages that
// hold a character of the code page exist (five of them for code page 1252).
class Encoder
{
public:
    explicit Encoder(const Table &table)
    {
        m_pages.reserve(256);
        for (int b = 0; b < 256; ++b) {
            const char16_t c = table.toUnicode[size_t(b)];
            qint16 *&page = m_pageOf[c >> 8];
            if (!page) {
                m_pages.emplace_back();
                m_pages.back().fill(-1);
                page = m_pages.back().data();
            }
            page[c & 0xFF] = qint16(b);
        }
        for (qint16 *&page : m_pageOf) {
            if (!page)
                page = m_none.data();
        }
        m_none.fill(-1);
    }

    QByteArray encode(const QString &text) const
    {
        QByteArray out(text.size(), Qt::Uninitialized);
        char *o = out.data();
        const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t unit = p[i];
            const int b = m_pageOf[unit >> 8][unit & 0xFF];
            if (b >= 0) {
                *o++ = char(b);
                continue;
            }
            // No byte: a surrogate pair counts as one character, an
            // ignorable character writes nothing, any other a "?".
            char32_t c = unit;
            if (QChar::isHighSurrogate(c)) {
                // ICU kept a last unpaired half waiting for its pair and
                // wrote nothing for it.
                if (i + 1 == n)
                    break;
                if (QChar::isLowSurrogate(p[i + 1]))
                    c = QChar::surrogateToUcs4(unit, p[++i]);
            }
            if (!isIgnorable(c))
                *o++ = '?';
        }
        out.truncate(o - out.constData());
        return out;
    }

private:
    std::array<qint16 *, 256> m_pageOf {};
    std::array<qint16, 256> m_none {};
    // Never grows past its reserve, so the page pointers stay valid.
    std::vector<std::array<qint16, 256>> m_pages;
};

bool isAscii(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    std::uint64_t high = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        high |= word;
    }
    for (; i < size; ++i)
        high |= uchar(data[i]);
    return (high & 0x8080808080808080ull) == 0;
}

QString decode(const Table &table, QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char b : bytes)
        *out++ = table.toUnicode[uchar(b)];
    return text;
}

} // namespace

namespace TextCodec {

QString fromCp1252(QByteArrayView bytes)
{
    // Plain ASCII reads the same in Latin-1, which Qt widens many bytes at a
    // time; the table is for texts with other bytes. (Code page 850 swaps
    // three control characters, so it always takes its table.)
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return decode(kCp1252, bytes);
}

QByteArray toCp1252(const QString &text)
{
    static const Encoder encoder(kCp1252);
    return encoder.encode(text);
}

QString fromCp850(QByteArrayView bytes)
{
    return decode(kCp850, bytes);
}

QByteArray toCp850(const QString &text)
{
    static const Encoder encoder(kCp850);
    return encoder.encode(text);
}

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

} // namespace TextCodec
