#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The group picker's tree over the browser's list GTP. A row under a group
// lists the groups whose code extends that group's code by one level: no
// other group of the list lies between the two. The root row "Inicio" has the
// empty code, so its children are the two families ">-" and "<-".
class GroupTree
{
public:
    static constexpr qint64 kCurrentColor = 0xCCCCCC;
    static constexpr qint64 kPlainColor = 0xFFFFFF;

    struct Row
    {
        QString entry; // the GTP entry as the list holds it
        QString code; // "G.Terap": marker and code
        QString description; // the name
        int level = 0; // 0 the root, 1 its children...
    };

    explicit GroupTree(const QStringList &gtp);

    const QList<Row> &rows() const { return m_rows; }
    int current() const { return m_current; }

    // Opens a row: the rows open below it are replaced by its children.
    void expand(int row);
    // Makes a row the current one (the highlighted one).
    void setCurrent(int row);

    // The text that the picker hands back: the current row's entry, cut to 30.
    QString Label1() const;
    qint64 backColor(int row) const { return row == m_current ? kCurrentColor : kPlainColor; }

private:
    QList<Row> children(const QString &code, int level) const;

    QStringList m_gtp;
    QSet<QString> m_codes;
    QList<Row> m_rows;
    int m_current = 0;
};
