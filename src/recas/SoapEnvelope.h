#pragma once

#include <QByteArray>
#include <QString>

// The SOAP 1.1 envelope that carries a request message to the service and
// its answer back: the operation element (namespace "urn:recas") holds the
// user, the password and the request as escaped text; the answer comes back
// as the text of XmlOutput inside OPERATIONResponse.
namespace SoapEnvelope {

QByteArray request(const QString &operation, const QString &user, const QString &password, const QString &xmlInput);

struct Answer
{
    enum Kind {
        Message,  // the answer message is in text
        Fault,    // the server answered with a SOAP fault
        NoAnswer, // a well-formed envelope without an answer message
        Malformed // not a SOAP envelope at all
    };
    Kind kind = Malformed;
    QString text;
    // Why there is no answer: the fault string or the parser's reason.
    QString detail;
};

// Reads a response envelope for the operation. Document type declarations are
// refused: the envelope comes from the network.
Answer parseResponse(const QByteArray &body, const QString &operation);

QString soapNamespace();
QString serviceNamespace();

} // namespace SoapEnvelope
