#pragma once

#include <QString>

// Text handling shared by the exchange with the health service: values put
// into request messages, and the folding of accented letters that both the
// stored answer and the alert text go through.
namespace ServiceText {

// Accented vowels to plain ones, Ñ/ñ to N/n, every other character above code
// 127 to a space. The service and the older tools that read the stored
// answer only handle plain ASCII.
QString foldAccents(const QString &text);

// The stored form of an answer: folded, and with a line break (CR LF) put
// between every ">" and a "<" that follows it directly, so that each tag
// that follows another starts a line.
QString xmlOutText(const QString &answer);

// The alert text as the prescriber receives it: folded, no line breaks added.
QString textos(const QString &text);

// True when the text holds a character that no XML document may hold:
// control characters other than tab and line ends, U+FFFE, U+FFFF and
// halves of surrogate pairs. Such a value would make the request ill-formed.
bool hasInvalidXmlCharacter(const QString &text);

// A value ready to stand between a start and an end tag: "&", "<" and ">"
// are written as entities so that no value can end or open an element.
QString escapeValue(const QString &value);

} // namespace ServiceText
