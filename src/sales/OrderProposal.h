#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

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
    bool isEmpty() const { return m_groups.empty(); }

private:
    static constexpr int kDescriptionWidth = 30;
    static constexpr int kCodeWidth = 6;

    void addBytes(QByteArrayView description, QByteArrayView code, qint64 units);

    // Products by code, then by description: a code is one product, or a
    // few under different names.
    struct Product
    {
        // The description padded with blanks to 32 characters, compared as
        // four words.
        std::array<std::uint64_t, 4> description;
        qint64 units;
    };
    std::vector<Product> &named(std::uint64_t code);

    // An open-addressed table of codes (a power of two in size, at most half
    // full) pointing into the lists of products.
    std::vector<std::uint64_t> m_slotCodes;
    std::vector<int> m_slotGroups;
    std::vector<std::uint64_t> m_codes;
    std::vector<std::vector<Product>> m_groups;
};
