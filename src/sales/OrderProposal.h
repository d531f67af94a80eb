#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <string>
#include <unordered_map>

// The order proposal: the units sold and ordered, added up product by
// product. Products are told apart by their description (30 characters) and
// code (6 characters), as the proposal's list entries compare them.
class OrderProposal
{
public:
    struct Entry
    {
        QString code;
        QString description;
        qint64 units = 0;
    };

    void add(const QString &description, const QString &code, qint64 units);
    // Every sale line of a day's ticket file.
    void addTicketFile(QByteArrayView bytes);

    // One entry per product in list order (description, then code, without
    // regard to case).
    QList<Entry> entries() const;
    bool isEmpty() const { return m_units.empty(); }

private:
    std::unordered_map<std::string, qint64> m_units;
    std::string m_key;
};
