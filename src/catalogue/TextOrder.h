#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The order of the station's sorted list boxes, applied to code page 1252
// bytes: text order without regard to case, a shorter text before a longer one
// that starts with it, equal texts in the order they came.
namespace TextOrder {

bool lessIgnoringCase(QByteArrayView a, QByteArrayView b);

// A list of texts kept back to back, sorted the way a sorted list box would
// hold them once every text has been added.
class SortedTexts
{
public:
    void reserve(qsizetype texts, qsizetype bytes);
    void add(QByteArrayView text);
    void sort();
    qsizetype count() const { return qsizetype(m_items.size()); }
    QByteArrayView at(qsizetype index) const;
    // Empties the list and lets its memory go.
    void clear();

private:
    struct Item
    {
        // The order of the first eight characters in one number, so that
        // most comparisons never look at the bytes.
        quint64 prefix;
        qsizetype offset;
        qsizetype length;
    };
    QByteArray m_bytes;
    std::vector<Item> m_items;
};

} // namespace TextOrder
