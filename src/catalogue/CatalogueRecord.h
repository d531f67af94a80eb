#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One record of catalogo.txt: 97 characters of data, then "#" and CR LF in the
// file. The record is held as the file's single-byte bytes, so that fields are
// cut by byte position and decoded only when a text is asked for.
class CatalogueRecord
{
public:
    static constexpr int kDataLength = 97;
    static constexpr int kFileRecordLength = 100;

    // 1-based positions and widths of the fields.
    enum Field : int {
        CodePos = 1,
        CodeLen = 6,
        PharmacyPos = 7,
        PharmacyLen = 37, // positions 7-43: BAmini data
        TypeLetterPos = 7,
        ContributionPos = 8,
        ContributionLen = 2,
        ReferencePricePos = 10,
        PharmacyPriceLen = 7, // the three prices at 10, 17 and 24
        SecondPricePos = 17,
        ThirdPricePos = 24,
        Visa75Pos = 31,
        VisaPos = 32,
        VisaWithoutContributionPos = 33,
        GroupPos = 34,
        GroupLen = 5,
        LabPos = 39,
        LabLen = 5,
        NamePos = 44,
        NameLen = 30,
        CostPos = 74,
        PriceLen = 8,
        PvpPos = 82,
        VatPos = 90,
        TypeCodePos = 91,
        SecondaryGroupPos = 92,
        BonusPos = 93,
        BonusLen = 5,
    };

    // A record of blanks.
    CatalogueRecord();
    // The first 97 bytes, padded with blanks when shorter.
    explicit CatalogueRecord(QByteArrayView bytes);

    const QByteArray &bytes() const { return m_bytes; }
    void clear();
    // Takes the first 97 bytes (blanks when shorter) into the buffer it
    // already has.
    void assign(QByteArrayView bytes);

    // The bytes at a 1-based position; a field past the end is cut.
    QByteArrayView field(int position, int width) const;
    // The same field decoded from code page 1252.
    QString text(int position, int width) const;
    // Writes a field, cutting or padding the value with blanks to its width.
    void setField(int position, int width, QByteArrayView value);

    QString code() const { return text(CodePos, CodeLen); }
    QString name() const { return text(NamePos, NameLen); }
    QString cost() const { return text(CostPos, PriceLen); }
    QString pvp() const { return text(PvpPos, PriceLen); }
    QString groupCode() const { return text(GroupPos, GroupLen); }
    QString labCode() const { return text(LabPos, LabLen); }
    QString bonus() const { return text(BonusPos, BonusLen); }
    char vatDigit() const { return m_bytes.at(VatPos - 1); }
    char typeCode() const { return m_bytes.at(TypeCodePos - 1); }
    char secondaryGroup() const { return m_bytes.at(SecondaryGroupPos - 1); }

    // The line as catalogo.txt holds it: the data, "#", CR LF.
    QByteArray fileLine() const;

private:
    QByteArray m_bytes;
};
