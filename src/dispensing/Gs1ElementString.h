#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// The element string a 2D scanner types when it reads the GS1 DataMatrix of a
// medicine pack: application identifiers (AI) followed by their values, a
// variable-length value ended by the group separator (character 29) unless it
// is the last. The scanner has decoded the symbol already; this only splits
// the text and checks what can be checked.
class Gs1ElementString
{
public:
    static constexpr char16_t kGroupSeparator = 29;
    // Longer entries are no pack code; a cap also keeps the unseparated
    // search small.
    static constexpr qsizetype kMaxLength = 200;

    enum class Error {
        None,
        NotElementString,
        // An AI the table does not know, a value of the wrong length or with
        // characters its AI does not allow, an AI twice.
        Malformed,
        BadCheckDigit,
        BadExpiry,
        // Without separators the batch and serial cannot be told apart.
        Ambiguous,
    };

    // Whether an entry is an element string: it starts with the symbology
    // identifier "]d2", or with "01" and 14 digits followed by another AI.
    static bool recognise(QStringView entry);
    // Whether the characters typed so far may be the start of an element
    // string, so that characters with a meaning of their own for the key
    // handler ("!", "_", "+"...) are taken as part of the code.
    static bool mayBeStarted(QStringView entry);

    // Splits and checks an element string. substitute is a character the
    // scanner sends instead of character 29; a null character for none.
    static Gs1ElementString parse(QStringView entry, QChar substitute = QChar());

    // The GS1 modulo-10 check digit (GTIN-14, EAN-13): the last digit checks
    // the others. False for anything but digits.
    static bool checkDigitValid(QStringView digits);
    // A 13-digit barcode whose check digit does not hold. Thirteen characters
    // that are not all digits are no EAN-13 and are left alone.
    static bool ean13Misread(QStringView entry);
    // (17) YYMMDD; day 00 stands for the last day of the month. Invalid when
    // the text is no such date.
    static QDate expiryDate(QStringView yymmdd);

    Error error = Error::NotElementString;
    QString gtin;
    QString batch;
    QString serial;
    QString expiryText;
    QDate expiry;
    QString reimbursementNumber; // (712)

    bool ok() const { return error == Error::None; }
    // The Spanish national code: from a GTIN "0847000" + code + check digit,
    // else the first six digits of (712); empty when neither gives one.
    QString nationalCode() const;
};
