/*
 * Converts the simulator's data between JSON and SimData. fromJson parses the document, then reads
 * six top-level lists through readList. readList hands each array element to a lambda that pulls
 * fields with a Reader. All readers of one load share a single error string that keeps only the
 * first problem, while reading goes on to the end. Any recorded problem fails the whole load, and
 * the message names the path, for example "patients[2].pending[0].packs debe ser un número
 * entero". toJson writes the same keys back and leaves out empty optional texts.
 */
#include "SimData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reads the fields of one JSON object, remembering the first problem.
class Reader
{
public:
    // Holds a reference to the caller's error string, so that string must outlive the Reader.
    // Every Reader created during one load writes into the same string.
    Reader(const QJsonObject &object, const QString &where, QString &error)
        : m_object(object)
        , m_where(where)
        , m_error(error)
    {
    }

    // A missing key and a null value are treated alike: both give empty text, and they are a
    // problem only when required. An empty string passes the required check. A present value that
    // is not a string is always a problem.
    QString text(const char *key, bool required = false)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            if (required)
                problem(key, "falta");
            return {};
        }
        if (!value.isString()) {
            problem(key, "debe ser un texto");
            return {};
        }
        return value.toString();
    }

    // An absent key gives the fallback silently, but null is not undefined, so null is a problem.
    // A double is accepted only if it survives the round trip through int: 2.0 gives 2, while 2.5
    // is rejected. Values outside the int range fail too, because toInt then returns 0.
    int number(const char *key, int fallback)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble() || value.toDouble() != double(value.toInt())) {
            problem(key, "debe ser un número entero");
            return fallback;
        }
        return value.toInt();
    }

    // An absent key gives the fallback. Anything that is not a boolean, null included, is a
    // problem and also gives the fallback.
    bool flag(const char *key, bool fallback)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isBool()) {
            problem(key, "debe ser true o false");
            return fallback;
        }
        return value.toBool();
    }

private:
    // Later problems are dropped, so the message points at the earliest bad field in reading
    // order.
    void problem(const char *key, const char *what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1.%2 %3").arg(m_where, QLatin1String(key), QString::fromUtf8(what));
    }

    QJsonObject m_object;
    QString m_where;
    QString &m_error;
};

// An absent list gives an empty list and no error. A non-array records a problem. Elements that
// are not objects are skipped after recording a problem, so the result can be shorter than the
// array, but the load then fails anyway.
template<typename Item, typename Parse>
QList<Item> readList(const QJsonObject &root, const char *key, QString &error, Parse parse)
{
    QList<Item> items;
    const QJsonValue value = root.value(QLatin1String(key));
    if (value.isUndefined())
        return items;
    if (!value.isArray()) {
        if (error.isEmpty())
            error = QStringLiteral("%1 debe ser una lista").arg(QLatin1String(key));
        return items;
    }
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Labels each element as key[index], for example "patients[2]", and these labels prefix
        // every problem reported inside the element.
        const QString where = QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i);
        if (!array.at(i).isObject()) {
            if (error.isEmpty())
                error = where + QStringLiteral(" debe ser un objeto");
            continue;
        }
        items.append(parse(array.at(i).toObject(), where));
    }
    return items;
}

// packs defaults to 1 when absent. Zero is accepted.
SimData::Prescription readPrescription(const QJsonObject &o, const QString &where, QString &error)
{
    Reader r(o, where, error);
    SimData::Prescription p;
    p.cn = r.text("cn", true);
    p.description = r.text("description", true);
    p.packs = r.number("packs", 1);
    p.type = r.text("type");
    p.instructions = r.text("instructions");
    p.substitutionAllowed = r.flag("substitutionAllowed", true);
    // The negative-packs check runs after all fields are read, and only if no earlier problem was
    // recorded.
    if (p.packs < 0 && error.isEmpty())
        error = where + QStringLiteral(".packs no puede ser negativo");
    return p;
}

} // namespace

// errorOut may be null, in which case the reason is dropped and only the empty result is returned.
std::optional<SimData> SimData::fromJson(const QByteArray &json, QString *errorOut)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Syntax errors report the byte offset where parsing stopped.
    if (document.isNull()) {
        if (errorOut)
            *errorOut = QStringLiteral("JSON no válido en la posición %1: %2")
                            .arg(parseError.offset)
                            .arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (errorOut)
            *errorOut = QStringLiteral("el archivo debe contener un objeto JSON");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    QString error;
    SimData data;

    // Lists are read in a fixed order: pharmacies, medicines, patients, dispensations, annulments,
    // alerts. When several problems exist, the one reported is the first in this order.
    data.pharmacies = readList<Pharmacy>(root, "pharmacies", error, [&](const QJsonObject &o, const QString &where) {
        Reader r(o, where, error);
        // Initializers inside braces are evaluated left to right, so problems within a pharmacy
        // are found in code, user, password order.
        return Pharmacy{r.text("code", true), r.text("user", true), r.text("password", true)};
    });
    data.medicines = readList<Medicine>(root, "medicines", error, [&](const QJsonObject &o, const QString &where) {
        Reader r(o, where, error);
        return Medicine{r.text("cn", true), r.text("description", true)};
    });
    data.patients = readList<Patient>(root, "patients", error, [&](const QJsonObject &o, const QString &where) {
        Reader r(o, where, error);
        Patient p;
        p.cip = r.text("cip", true);
        p.name = r.text("name");
        p.regime = r.text("regime", true);
        // The nested list is read from the patient object itself. Its labels are prefixed with the
        // patient's label, giving paths such as "patients[0].pending[1]".
        p.pending = readList<Prescription>(o, "pending", error, [&](const QJsonObject &line, const QString &at) {
            return readPrescription(line, where + u'.' + at, error);
        });
        return p;
    });
    data.dispensations
        = readList<Dispensation>(root, "dispensations", error, [&](const QJsonObject &o, const QString &where) {
              Reader r(o, where, error);
              Dispensation d;
              d.cip = r.text("cip", true);
              d.pharmacy = r.text("pharmacy");
              d.cn = r.text("cn", true);
              d.description = r.text("description", true);
              d.dispensedCn = r.text("dispensedCn");
              d.dispensedDescription = r.text("dispensedDescription");
              d.substitutionReason = r.text("substitutionReason");
              d.packs = r.number("packs", 1);
              d.billingDocument = r.text("billingDocument", true);
              d.dispensedAt = r.text("dispensedAt", true);
              d.type = r.text("type");
              d.instructions = r.text("instructions");
              d.substitutionAllowed = r.flag("substitutionAllowed", true);
              return d;
          });
    data.annulments = readList<Annulment>(root, "annulments", error, [&](const QJsonObject &o, const QString &where) {
        Reader r(o, where, error);
        Annulment a;
        a.cip = r.text("cip", true);
        a.pharmacy = r.text("pharmacy");
        a.cn = r.text("cn", true);
        a.description = r.text("description", true);
        a.dispensedCn = r.text("dispensedCn");
        a.dispensedDescription = r.text("dispensedDescription");
        a.substitutionReason = r.text("substitutionReason");
        a.packs = r.number("packs", 1);
        a.billingDocument = r.text("billingDocument", true);
        a.dispensedAt = r.text("dispensedAt", true);
        a.reasonCode = r.text("reasonCode", true);
        a.reasonText = r.text("reasonText");
        a.annulledAt = r.text("annulledAt", true);
        return a;
    });
    data.alerts = readList<Alert>(root, "alerts", error, [&](const QJsonObject &o, const QString &where) {
        Reader r(o, where, error);
        return Alert{r.text("cip", true), r.text("pharmacy"),     r.text("cn", true),    r.text("description"),
                     r.text("grade"),     r.text("message", true), r.text("sentAt", true)};
    });

    // Any recorded problem discards everything read, even the lists that were valid.
    if (!error.isEmpty()) {
        if (errorOut)
            *errorOut = error;
        return std::nullopt;
    }
    return data;
}

// Required texts, numbers and flags are always written, even when empty. Optional texts are
// omitted when empty, and fromJson reads an absent optional text back as empty, so a save and a
// reload keep the same values.
QByteArray SimData::toJson() const
{
    auto optional = [](QJsonObject &o, const char *key, const QString &value) {
        if (!value.isEmpty())
            o.insert(QLatin1String(key), value);
    };
    QJsonObject root;
    QJsonArray pharmacyList;
    for (const Pharmacy &p : pharmacies)
        pharmacyList.append(QJsonObject{{QStringLiteral("code"), p.code},
                                        {QStringLiteral("user"), p.user},
                                        {QStringLiteral("password"), p.password}});
    root.insert(QStringLiteral("pharmacies"), pharmacyList);

    QJsonArray medicineList;
    for (const Medicine &m : medicines)
        medicineList.append(QJsonObject{{QStringLiteral("cn"), m.cn}, {QStringLiteral("description"), m.description}});
    root.insert(QStringLiteral("medicines"), medicineList);

    QJsonArray patientList;
    for (const Patient &p : patients) {
        QJsonArray pending;
        for (const Prescription &line : p.pending) {
            QJsonObject o{{QStringLiteral("cn"), line.cn},
                          {QStringLiteral("description"), line.description},
                          {QStringLiteral("packs"), line.packs},
                          {QStringLiteral("substitutionAllowed"), line.substitutionAllowed}};
            optional(o, "type", line.type);
            optional(o, "instructions", line.instructions);
            pending.append(o);
        }
        QJsonObject o{{QStringLiteral("cip"), p.cip}, {QStringLiteral("regime"), p.regime},
                      {QStringLiteral("pending"), pending}};
        optional(o, "name", p.name);
        patientList.append(o);
    }
    root.insert(QStringLiteral("patients"), patientList);

    QJsonArray dispensationList;
    for (const Dispensation &d : dispensations) {
        QJsonObject o{{QStringLiteral("cip"), d.cip},
                      {QStringLiteral("cn"), d.cn},
                      {QStringLiteral("description"), d.description},
                      {QStringLiteral("packs"), d.packs},
                      {QStringLiteral("billingDocument"), d.billingDocument},
                      {QStringLiteral("dispensedAt"), d.dispensedAt},
                      {QStringLiteral("substitutionAllowed"), d.substitutionAllowed}};
        optional(o, "pharmacy", d.pharmacy);
        optional(o, "dispensedCn", d.dispensedCn);
        optional(o, "dispensedDescription", d.dispensedDescription);
        optional(o, "substitutionReason", d.substitutionReason);
        optional(o, "type", d.type);
        optional(o, "instructions", d.instructions);
        dispensationList.append(o);
    }
    root.insert(QStringLiteral("dispensations"), dispensationList);

    QJsonArray annulmentList;
    for (const Annulment &a : annulments) {
        QJsonObject o{{QStringLiteral("cip"), a.cip},
                      {QStringLiteral("cn"), a.cn},
                      {QStringLiteral("description"), a.description},
                      {QStringLiteral("packs"), a.packs},
                      {QStringLiteral("billingDocument"), a.billingDocument},
                      {QStringLiteral("dispensedAt"), a.dispensedAt},
                      {QStringLiteral("reasonCode"), a.reasonCode},
                      {QStringLiteral("annulledAt"), a.annulledAt}};
        optional(o, "pharmacy", a.pharmacy);
        optional(o, "dispensedCn", a.dispensedCn);
        optional(o, "dispensedDescription", a.dispensedDescription);
        optional(o, "substitutionReason", a.substitutionReason);
        optional(o, "reasonText", a.reasonText);
        annulmentList.append(o);
    }
    root.insert(QStringLiteral("annulments"), annulmentList);

    QJsonArray alertList;
    for (const Alert &a : alerts) {
        QJsonObject o{{QStringLiteral("cip"), a.cip},
                      {QStringLiteral("cn"), a.cn},
                      {QStringLiteral("message"), a.message},
                      {QStringLiteral("sentAt"), a.sentAt}};
        optional(o, "pharmacy", a.pharmacy);
        optional(o, "description", a.description);
        optional(o, "grade", a.grade);
        alertList.append(o);
    }
    root.insert(QStringLiteral("alerts"), alertList);
    // The JSON is written indented, so the state file stays readable by hand.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
