/*
 * Splits a scanned GS1 element string into application identifiers and values, and checks each
 * value against a fixed table of medicine-pack AIs. parse needs recognise to hold, strips the
 * "]d2" prefix, then either cuts at separators or, when the text has none, searches every way of
 * cutting the AIs allowed without separators. Of the fields read it keeps GTIN, batch, serial,
 * expiry and (712), then checks in turn that a GTIN is there, that its check digit holds and that
 * any expiry is a date. The first failure becomes the error. nationalCode then takes the Spanish
 * code from the GTIN or from (712).
 */
#include "Gs1ElementString.h"

#include <QList>
#include <QPair>

namespace {

// One row of the AI table; length caps every value and, for a fixed AI, is also its exact length.
struct AiRule
{
    QStringView ai;
    int length; // the fixed length, or the longest variable value
    bool fixed;
    bool numeric;
    // Taken when the scanner sends no separators: only the fields a Spanish
    // pack carries (01, 17, 10, 21, 712). Any other AI could start inside a
    // batch or serial ("12" + six digits) and make the split ambiguous.
    bool unseparated;
};

// The AIs a medicine pack may carry. Two-character AIs are never the start of
// a three-character one, so the first match is the only one.
constexpr AiRule kRules[] = {
    { u"00", 18, true, true, false },
    { u"01", 14, true, true, true },
    { u"02", 14, true, true, false },
    { u"11", 6, true, true, false },
    { u"12", 6, true, true, false },
    { u"13", 6, true, true, false },
    { u"15", 6, true, true, false },
    { u"16", 6, true, true, false },
    { u"17", 6, true, true, true },
    { u"20", 2, true, true, false },
    { u"10", 20, false, false, true },
    { u"21", 20, false, false, true },
    { u"22", 20, false, false, false },
    { u"30", 8, false, true, false },
    { u"37", 8, false, true, false },
    { u"240", 30, false, false, false },
    { u"241", 30, false, false, false },
    { u"710", 20, false, false, false },
    { u"711", 20, false, false, false },
    { u"712", 20, false, false, true },
    { u"713", 20, false, false, false },
    { u"714", 20, false, false, false },
    { u"715", 20, false, false, false },
    { u"91", 90, false, false, false },
    { u"92", 90, false, false, false },
    { u"93", 90, false, false, false },
    { u"94", 90, false, false, false },
    { u"95", 90, false, false, false },
    { u"96", 90, false, false, false },
    { u"97", 90, false, false, false },
    { u"98", 90, false, false, false },
    { u"99", 90, false, false, false },
};

// Linear scan in table order; returns the first AI that prefixes the text, or null when none does.
const AiRule *ruleAt(QStringView text)
{
    for (const AiRule &rule : kRules) {
        if (text.startsWith(rule.ai))
            return &rule;
    }
    return nullptr;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Empty text counts as not all digits, so an empty numeric value fails.
bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return !text.isEmpty();
}

// The characters GS1 allows in alphanumeric values: printable ASCII without
// blank and # $ @ [ \ ] ^ ` { | } ~.
bool allowedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 33 || u > 126)
        return false;
    return QStringView(u"#$@[\\]^`{|}~").indexOf(c) < 0;
}

// A value must be nonempty, no longer than its rule's length, and exactly that length when fixed;
// then digits only for numeric AIs, otherwise every character from the allowed set. For example,
// AI 17 with "2512" fails because 4 differs from 6.
bool validValue(const AiRule &rule, QStringView value)
{
    if (value.isEmpty() || value.size() > rule.length || (rule.fixed && value.size() != rule.length))
        return false;
    if (rule.numeric)
        return allDigits(value);
    for (const QChar c : value) {
        if (!allowedCharacter(c))
            return false;
    }
    return true;
}

using Fields = QList<QPair<QString, QString>>;

// Lets both splits refuse an AI that appears twice in one string.
bool hasAi(const Fields &fields, QStringView ai)
{
    for (const auto &field : fields) {
        if (field.first == ai)
            return true;
    }
    return false;
}

// With separators the split is plain: a fixed value has its length, a
// variable one runs to the next separator or the end.
bool splitSeparated(QStringView text, QChar separator, QChar substitute, Fields &fields)
{
    const auto isSeparator = [&](QChar c) { return c == separator || (!substitute.isNull() && c == substitute); };
    qsizetype pos = 0;
    while (true) {
        // Runs of separators, leading or doubled, are skipped, so they never produce empty fields.
        while (pos < text.size() && isSeparator(text.at(pos)))
            ++pos;
        // Reaching the end succeeds only when a field was read; text made only of separators
        // fails.
        if (pos >= text.size())
            return !fields.isEmpty();
        const AiRule *rule = ruleAt(text.mid(pos));
        if (!rule)
            return false;
        pos += rule->ai.size();
        qsizetype end = pos;
        if (rule->fixed) {
            // A fixed value is cut at its length, or earlier at the end of the text, and
            // validValue then rejects the short one.
            end = qMin(text.size(), pos + rule->length);
        } else {
            while (end < text.size() && !isSeparator(text.at(end)))
                ++end;
        }
        const QStringView value = text.mid(pos, end - pos);
        // One bad value or repeated AI fails the whole string, not just that field.
        if (!validValue(*rule, value) || hasAi(fields, rule->ai))
            return false;
        fields.append({ rule->ai.toString(), value.toString() });
        pos = end;
    }
}

// Without separators every way of cutting the variable values is tried; the
// split that reads the most fields wins when it is the only one that reads
// that many (a Spanish pack carries batch and serial both, so "10AB21CD" is
// batch AB and serial CD rather than batch "AB21CD").
struct UnseparatedSearch
{
    QStringView text;
    Fields current;
    Fields best;
    int bestCount = 0; // how many splits read best.size() fields

    void search(qsizetype pos)
    {
        // A complete split is scored at the end of the text: more fields replaces the best and
        // resets the tie count to 1, and an equal number only adds a tie. In "10AB21CD" batch "AB"
        // plus serial "CD" reads 2 fields and batch "AB21CD" reads 1, so bestCount stays 1.
        if (pos == text.size()) {
            if (current.size() > best.size()) {
                best = current;
                bestCount = 1;
            } else if (current.size() == best.size()) {
                ++bestCount;
            }
            return;
        }
        const AiRule *rule = ruleAt(text.mid(pos));
        // A branch stops, scoring nothing, at text no AI starts, at an AI not allowed unseparated,
        // or at an AI already read on this path.
        if (!rule || !rule->unseparated || hasAi(current, rule->ai))
            return;
        const qsizetype start = pos + rule->ai.size();
        // A fixed value is tried only at its own length, and a variable one at every length from 1
        // up to its maximum or the end of the text.
        const int shortest = rule->fixed ? rule->length : 1;
        for (int length = shortest; length <= rule->length && start + length <= text.size(); ++length) {
            const QStringView value = text.mid(start, length);
            if (!validValue(*rule, value))
                break; // a longer value holds the same bad character
            // The field is pushed before recursing and popped after, so current always holds the
            // path now being tried.
            current.append({ rule->ai.toString(), value.toString() });
            search(start + length);
            current.removeLast();
        }
    }
};

} // namespace

bool Gs1ElementString::recognise(QStringView entry)
{
    // The symbology identifier alone is enough. Otherwise the text needs "01", 14 digits and,
    // after any group separators, the start of a known AI.
    if (entry.startsWith(u"]d2"))
        return true;
    if (entry.size() < 18 || !entry.startsWith(u"01") || !allDigits(entry.mid(2, 14)))
        return false;
    qsizetype pos = 16;
    while (pos < entry.size() && entry.at(pos) == QChar(kGroupSeparator))
        ++pos;
    return ruleAt(entry.mid(pos)) != nullptr;
}

bool Gs1ElementString::mayBeStarted(QStringView entry)
{
    if (entry.startsWith(u"]d2"))
        return true;
    // Needs only "01" and 14 digits, 16 characters, so it already holds while the rest of the
    // string is still arriving.
    return entry.size() >= 16 && entry.startsWith(u"01") && allDigits(entry.mid(2, 14));
}

bool Gs1ElementString::checkDigitValid(QStringView digits)
{
    if (digits.size() < 2 || !allDigits(digits))
        return false;
    int sum = 0;
    bool three = true;
    // Weights alternate 3, 1, 3... leftwards from the digit before the check digit. For "12" the
    // sum is 1×3 = 3 and the check is (10 − 3) % 10 = 7, so "17" holds and "12" does not.
    for (qsizetype i = digits.size() - 2; i >= 0; --i) {
        sum += (digits.at(i).unicode() - u'0') * (three ? 3 : 1);
        three = !three;
    }
    // The outer % 10 turns a sum already divisible by ten into check digit 0 rather than 10.
    return (10 - sum % 10) % 10 == digits.last().unicode() - u'0';
}

bool Gs1ElementString::ean13Misread(QStringView entry)
{
    return entry.size() == 13 && allDigits(entry) && !checkDigitValid(entry);
}

QDate Gs1ElementString::expiryDate(QStringView yymmdd)
{
    if (yymmdd.size() != 6 || !allDigits(yymmdd))
        return {};
    // Two-digit years are read as 2000 + YY, so "99" gives 2099.
    const int year = 2000 + yymmdd.mid(0, 2).toInt();
    const int month = yymmdd.mid(2, 2).toInt();
    const int day = yymmdd.mid(4, 2).toInt();
    // The month is checked on day 1 first so that day 00 can take the month's length, e.g.
    // "240200" gives 29 February 2024.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    if (day == 0)
        return QDate(year, month, first.daysInMonth());
    // A day past the month's end, such as "240231", gives an invalid QDate, which parse reports as
    // BadExpiry.
    return QDate(year, month, day);
}

Gs1ElementString Gs1ElementString::parse(QStringView entry, QChar substitute)
{
    Gs1ElementString result;
    // Entries over kMaxLength or not recognised keep the default NotElementString error.
    if (entry.size() > kMaxLength || !recognise(entry))
        return result;
    QStringView text = entry;
    if (text.startsWith(u"]d2"))
        text = text.mid(3);

    const QChar separator(kGroupSeparator);
    // Either character anywhere chooses the separated split; only text without both goes to the
    // exhaustive search.
    const bool separated = text.contains(separator) || (!substitute.isNull() && text.contains(substitute));
    Fields fields;
    if (separated) {
        if (!splitSeparated(text, separator, substitute, fields)) {
            result.error = Error::Malformed;
            return result;
        }
    } else {
        UnseparatedSearch search;
        search.text = text;
        search.search(0);
        if (search.bestCount == 0) {
            result.error = Error::Malformed;
            return result;
        }
        // Two or more splits reading the same top number of fields cannot be told apart.
        if (search.bestCount > 1) {
            result.error = Error::Ambiguous;
            return result;
        }
        fields = search.best;
    }

    // Only these five AIs are kept; the others were checked for form and are dropped here.
    for (const auto &[ai, value] : std::as_const(fields)) {
        if (ai == u"01")
            result.gtin = value;
        else if (ai == u"10")
            result.batch = value;
        else if (ai == u"21")
            result.serial = value;
        else if (ai == u"17")
            result.expiryText = value;
        else if (ai == u"712")
            result.reimbursementNumber = value;
    }
    // error becomes None only after GTIN, check digit and any expiry all pass.
    if (result.gtin.isEmpty()) {
        result.error = Error::Malformed;
        return result;
    }
    if (!checkDigitValid(result.gtin)) {
        result.error = Error::BadCheckDigit;
        return result;
    }
    if (!result.expiryText.isEmpty()) {
        result.expiry = expiryDate(result.expiryText);
        if (!result.expiry.isValid()) {
            result.error = Error::BadExpiry;
            return result;
        }
    }
    result.error = Error::None;
    return result;
}

QString Gs1ElementString::nationalCode() const
{
    // A 14-character GTIN starting "0847000" carries the code in characters 7–12, before the check
    // digit: "08470001234563" gives "123456".
    if (gtin.size() == 14 && gtin.startsWith(u"0847000"))
        return gtin.mid(7, 6);
    // Otherwise the first six characters of (712), taken only when all six are digits.
    const QString code = reimbursementNumber.left(6);
    if (code.size() == 6 && allDigits(code))
        return code;
    return {};
}
