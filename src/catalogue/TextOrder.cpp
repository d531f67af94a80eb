#include "TextOrder.h"

#include "core/TextCodec.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Each byte's character folded to one case, as a case-blind comparison of the
// decoded texts would compare it.
const std::array<char16_t, 256> &foldTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t {};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded = TextCodec::fromCp1252(QByteArrayView(&byte, 1));
            t[size_t(b)] = decoded.isEmpty() ? char16_t(b) : decoded.at(0).toCaseFolded().unicode();
        }
        return t;
    }();
    return table;
}

// Each byte's place among the folded characters, from 1 (0 stands for the
// end of a text): two bytes compare as their folded characters do.
const std::array<quint8, 256> &rankTable()
{
    static const std::array<quint8, 256> table = [] {
        const auto &fold = foldTable();
        std::array<char16_t, 256> distinct = fold;
        std::sort(distinct.begin(), distinct.end());
        const auto end = std::unique(distinct.begin(), distinct.end());
        // Folding joins at least the 26 letter pairs, so the places fit.
        Q_ASSERT(end - distinct.begin() < 256);
        std::array<quint8, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = quint8(std::lower_bound(distinct.begin(), end, fold[size_t(b)]) - distinct.begin() + 1);
        return t;
    }();
    return table;
}

// The first eight places of a text, the first weighing most; a shorter text
// ends in zeros, so it comes before the longer ones it begins.
quint64 prefixOf(QByteArrayView text)
{
    const auto &rank = rankTable();
    quint64 prefix = 0;
    const qsizetype n = qMin<qsizetype>(8, text.size());
    for (qsizetype i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < n ? rank[uchar(text.at(i))] : 0);
    return prefix;
}

} // namespace

namespace TextOrder {

bool lessIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    const auto &fold = foldTable();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold[uchar(a.at(i))];
        const char16_t y = fold[uchar(b.at(i))];
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

void SortedTexts::reserve(qsizetype texts, qsizetype bytes)
{
    m_items.reserve(size_t(texts));
    m_bytes.reserve(bytes);
}

void SortedTexts::add(QByteArrayView text)
{
    const qsizetype at = m_bytes.size();
    m_items.push_back({ prefixOf(text), at, text.size() });
    if (text.isEmpty())
        return;
    // Grown by doubling and copied straight in.
    if (m_bytes.capacity() - at < text.size())
        m_bytes.reserve(qMax<qsizetype>(4096, (at + text.size()) * 2));
    m_bytes.resize(at + text.size());
    std::memcpy(m_bytes.data() + at, text.data(), size_t(text.size()));
}

void SortedTexts::sort()
{
    const char *base = m_bytes.constData();
    std::stable_sort(m_items.begin(), m_items.end(), [base](const Item &a, const Item &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return lessIgnoringCase(QByteArrayView(base + a.offset, a.length), QByteArrayView(base + b.offset, b.length));
    });
}

QByteArrayView SortedTexts::at(qsizetype index) const
{
    const Item &item = m_items[size_t(index)];
    return QByteArrayView(m_bytes.constData() + item.offset, item.length);
}

void SortedTexts::clear()
{
    m_items = {};
    m_bytes = QByteArray();
}

} // namespace TextOrder
