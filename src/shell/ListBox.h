#pragma once

#include <QStringList>

// A list box as a list of texts with one selected entry (-1 for none). A
// sorted list box keeps its items in text order, without regard to case, as
// it inserts them.
class ListBox
{
public:
    explicit ListBox(bool sorted = false) : m_sorted(sorted) {}

    bool sorted() const { return m_sorted; }
    const QStringList &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    QString item(int index) const { return m_items.value(index); }

    // Returns the index the item was placed at.
    int addItem(const QString &text);
    void removeItem(int index);
    void setItem(int index, const QString &text);
    void clear();

    int listIndex() const { return m_listIndex; }
    void setListIndex(int index);
    QString selectedText() const { return m_items.value(m_listIndex); }

private:
    QStringList m_items;
    int m_listIndex = -1;
    bool m_sorted;
};
