/*
 * Keeps the visible rows of an expandable tree over the GTP list. The constructor collects every
 * group code and adds a root row. expand replaces the rows under one row by that row's direct
 * children. The current row moves only through setCurrent, or when an expand leaves it past the
 * end.
 */
#include "GroupTree.h"

#include "BrowserLists.h"

GroupTree::GroupTree(const QStringList &gtp)
    : m_gtp(gtp)
{
    for (const QString &entry : m_gtp)
        m_codes.insert(BrowserLists::groupText(entry));
    Row root;
    root.entry = QString(10, u' ') + QStringLiteral("Inicio");
    root.code = QString(10, u' ');
    root.description = QStringLiteral("Inicio");
    m_rows.append(root);
}

QList<GroupTree::Row> GroupTree::children(const QString &code, int level) const
{
    QList<Row> found;
    QSet<QString> seen;
    for (const QString &entry : m_gtp) {
        const QString child = BrowserLists::groupText(entry);
        // A child must be strictly longer than the parent's code and start with it; a code already
        // listed is skipped.
        if (child.size() <= code.size() || !child.startsWith(code) || seen.contains(child))
            continue;
        bool direct = true;
        // Direct only when no listed code lies in between: under parent AB, AB12 is skipped if AB1
        // is itself a group.
        for (qsizetype length = code.size() + 1; length < child.size() && direct; ++length)
            direct = !m_codes.contains(child.left(length));
        if (!direct)
            continue;
        seen.insert(child);
        found.append(Row { entry, child, entry.mid(child.size()).trimmed(), level });
    }
    return found;
}

void GroupTree::expand(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const int level = m_rows.at(row).level;
    qsizetype end = row + 1;
    while (end < m_rows.size() && m_rows.at(end).level > level)
        ++end;
    m_rows.remove(row + 1, end - row - 1);
    // The root uses the empty code, not its stored blanks, so that every group counts as its
    // descendant.
    const QString code = row == 0 ? QString() : m_rows.at(row).code;
    const QList<Row> open = children(code, level + 1);
    for (qsizetype i = 0; i < open.size(); ++i)
        m_rows.insert(row + 1 + i, open.at(i));
    if (m_current >= m_rows.size())
        m_current = row;
}

void GroupTree::setCurrent(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_current = row;
}

QString GroupTree::Label1() const
{
    return m_rows.at(m_current).entry.left(30);
}
