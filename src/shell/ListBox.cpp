/*
 * Keeps the items and the selected index in step: inserts and removals shift listIndex so that it
 * keeps naming the same text, and removing the selected item or setting an index out of range
 * gives -1.
 */
#include "ListBox.h"

#include <algorithm>

int ListBox::addItem(const QString &text)
{
    if (!m_sorted) {
        m_items.append(text);
        return int(m_items.size()) - 1;
    }
    // upper_bound places a new item after those equal to it without regard to case, so equal texts
    // keep the order in which they were added.
    const auto pos = std::upper_bound(m_items.begin(), m_items.end(), text, [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    const int index = int(pos - m_items.begin());
    m_items.insert(index, text);
    // Example: with the selection at 2, an insert at index 1 moves the selection to 3.
    if (m_listIndex >= index)
        ++m_listIndex;
    return index;
}

void ListBox::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    if (m_listIndex == index)
        m_listIndex = -1;
    else if (m_listIndex > index)
        --m_listIndex;
}

void ListBox::setItem(int index, const QString &text)
{
    if (index >= 0 && index < m_items.size())
        m_items[index] = text;
}

void ListBox::clear()
{
    m_items.clear();
    m_listIndex = -1;
}

void ListBox::setListIndex(int index)
{
    m_listIndex = index >= 0 && index < m_items.size() ? index : -1;
}
