#include "TextOrder.h"

#include "core/TextCodec.h"

#include <QString>

#include <algorithm>
#include <array>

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
    m_items.push_back({ m_bytes.size(), text.size() });
    m_bytes.append(text.data(), text.size());
}

void SortedTexts::sort()
{
    const char *base = m_bytes.constData();
    std::stable_sort(m_items.begin(), m_items.end(), [base](const Item &a, const Item &b) {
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
    m_items.clear();
    m_bytes.clear();
}

} // namespace TextOrder
