/*
 * Builds the SOAP request for an operation and reads the server's response back into an Answer.
 * request wraps the escaped user, password and request message in the envelope text and returns it
 * as UTF-8. parseResponse walks the response level by level with nextChild, which stops at the end
 * tag of the current element and refuses document type declarations. Unknown elements at any level
 * are skipped whole, so only Envelope, Body, Fault, the operation's response and its XmlOutput
 * shape the result.
 */
#include "SoapEnvelope.h"

#include "ServiceText.h"

#include <QXmlStreamReader>

namespace SoapEnvelope {

QString soapNamespace()
{
    return QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
}

QString serviceNamespace()
{
    return QStringLiteral("urn:recas");
}

// The values are element content, so escaping &, < and > is enough: a request message "<a/>"
// travels as "&lt;a/&gt;" and the server reads it back as text. The operation name is also what
// parseResponse looks for, with "Response" added.
QByteArray request(const QString &operation, const QString &user, const QString &password, const QString &xmlInput)
{
    using ServiceText::escapeValue;
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<soap:Envelope xmlns:soap=\"")
        + soapNamespace() + QStringLiteral("\"><soap:Body><") + operation + QStringLiteral(" xmlns=\"")
        + serviceNamespace() + QStringLiteral("\"><usuario>") + escapeValue(user) + QStringLiteral("</usuario><clave>")
        + escapeValue(password) + QStringLiteral("</clave><XmlInput>") + escapeValue(xmlInput)
        + QStringLiteral("</XmlInput></") + operation + QStringLiteral("></soap:Body></soap:Envelope>");
    return xml.toUtf8();
}

namespace {

Answer malformed(const QString &detail)
{
    Answer a;
    a.kind = Answer::Malformed;
    a.detail = detail;
    return a;
}

Answer noAnswer(const QString &detail)
{
    Answer a;
    a.kind = Answer::NoAnswer;
    a.detail = detail;
    return a;
}

// Moves to the next start element of the current level, or returns false at
// the end of the enclosing element.
bool nextChild(QXmlStreamReader &reader)
{
    // Text, comments and the start of the document are passed over. Returning false on an end tag
    // consumes that tag, so the caller's loop leaves the element it was reading.
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            reader.raiseError(QStringLiteral("declaración de tipo de documento no admitida"));
            return false;
        }
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::EndElement)
            return false;
    }
    return false;
}

QString faultText(QXmlStreamReader &reader)
{
    QString text;
    while (nextChild(reader)) {
        // A faultstring may hold markup, which is read together with its children's text. When
        // there are several, the last one wins.
        if (reader.name() == u"faultstring")
            text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            reader.skipCurrentElement();
    }
    return text;
}

} // namespace

Answer parseResponse(const QByteArray &body, const QString &operation)
{
    QXmlStreamReader reader(body);
    const QString soap = soapNamespace();
    if (!nextChild(reader) || reader.name() != u"Envelope" || reader.namespaceUri() != soap)
        return malformed(reader.hasError() ? reader.errorString() : QStringLiteral("no es un sobre SOAP"));

    bool bodyFound = false;
    Answer answer = noAnswer(QStringLiteral("el sobre no trae cuerpo"));
    // Each Body found resets the answer, so a second Body replaces what the first one gave.
    while (nextChild(reader)) {
        if (reader.name() != u"Body" || reader.namespaceUri() != soap) {
            reader.skipCurrentElement();
            continue;
        }
        bodyFound = true;
        answer = noAnswer(QStringLiteral("el cuerpo no trae respuesta"));
        while (nextChild(reader)) {
            // After a Fault the kind is no longer NoAnswer, so a later XmlOutput is ignored. A
            // Fault after a message turns the answer into a Fault that still carries the text.
            if (reader.name() == u"Fault" && reader.namespaceUri() == soap) {
                answer.kind = Answer::Fault;
                answer.detail = faultText(reader);
                continue;
            }
            if (reader.name() != QString(operation + QStringLiteral("Response"))
                || reader.namespaceUri() != serviceNamespace()) {
                reader.skipCurrentElement();
                continue;
            }
            while (nextChild(reader)) {
                if (reader.name() == u"XmlOutput" && reader.namespaceUri() == serviceNamespace()
                    && answer.kind == Answer::NoAnswer) {
                    // An element inside XmlOutput is a parse error and makes the whole answer
                    // Malformed. An empty XmlOutput leaves NoAnswer, so a later one can still fill
                    // it.
                    const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    if (!text.isEmpty()) {
                        answer.kind = Answer::Message;
                        answer.text = text;
                    }
                } else {
                    reader.skipCurrentElement();
                }
            }
        }
    }
    if (reader.hasError())
        return malformed(reader.errorString());
    if (!bodyFound)
        return noAnswer(QStringLiteral("el sobre no trae cuerpo"));
    // Anything after the envelope would make the document invalid.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return malformed(reader.errorString());
    return answer;
}

} // namespace SoapEnvelope
