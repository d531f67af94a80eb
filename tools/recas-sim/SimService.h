#pragma once

#include "SimData.h"

#include <QDateTime>
#include <QString>

#include <functional>

class XmlTree;
class XmlWriter;

// The e-prescription service as the simulator plays it: takes an operation,
// the credentials and the request message, changes its data as the real
// service would, and gives the answer message. The answer always starts
// with the result code; refused lines carry the elements the station's
// views read, with the service's reason codes and texts.
class SimService
{
public:
    using Now = std::function<QDateTime()>;

    explicit SimService(SimData data, Now now = {});

    struct Outcome
    {
        QString answer;
        QString resultCode;
        // The data changed (something was dispensed, annulled or alerted).
        bool changed = false;
    };
    Outcome handle(const QString &operation, const QString &user, const QString &password, const QString &xmlInput);

    const SimData &data() const { return m_data; }

    static bool isOperation(const QString &operation);

    // Answers of a service gone wrong, for testing the station against them.
    static QString unknownCodeAnswer(const QString &operation);
    static QString malformedAnswer(const QString &operation);

private:
    Outcome pending(const SimData::Patient &patient, XmlWriter &w);
    Outcome confirm(const SimData::Pharmacy &pharmacy, SimData::Patient &patient, const XmlTree &request,
                    XmlWriter &w);
    Outcome performed(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient, const XmlTree &request,
                      XmlWriter &w);
    Outcome annul(const SimData::Pharmacy &pharmacy, SimData::Patient &patient, const XmlTree &request, XmlWriter &w);
    Outcome annulments(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient, const XmlTree &request,
                       XmlWriter &w);
    Outcome alert(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient, const XmlTree &request,
                  XmlWriter &w);

    bool knownMedicine(const QString &cn) const;
    QString nowText() const;

    SimData m_data;
    Now m_now;
};
