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
    // Adds the other proposal's units product by product.
    void merge(const OrderProposal &other);

    // One entry per product in list order (description, then code, without
    // regard to case).
    QList<Entry> entries() const;
    bool isEmpty() const { return m_products.empty(); }

private:
    static constexpr int kDescriptionWidth = 30;
    static constexpr int kCodeWidth = 6;
    static constexpr int kCodeOffset = 32;

    // readableEnd: where the bytes the fields lie in end, so that whole
    // words can be read from the fields; null when they may not be.
    void addBytes(QByteArrayView description, QByteArrayView code, qint64 units, const char *readableEnd);
    void addLine(QByteArrayView code, QByteArrayView description, QByteArrayView units, const char *readableEnd);
    struct Product;
    void addProduct(const Product &product);
    void grow();
    static std::array<std::uint64_t, 5> keyOf(QByteArrayView description, QByteArrayView code, const char *readableEnd);

    // A product: its description padded with blanks to 32 characters, then
    // its code padded to 8, compared as five words.
    struct Product
    {
        std::array<std::uint64_t, 5> key;
        qint64 units;
    };
    // An open-addressed table (a power of two in size, at most half full)
    // of the products in order of appearance: each slot holds the top half
    // of the key's hash and the product's index + 1, 0 when free.
    std::vector<std::uint64_t> m_slots;
    std::vector<Product> m_products;
};
