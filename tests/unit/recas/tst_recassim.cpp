/*
 * Unit tests for the RECAS simulator. Each test drives a SimService loaded from the JSON fixture
 * through its handle entry point, sending hand-built XML requests for one operation. The answers
 * are read back through AnswerTable::parse as ordered "element=text" rows. Every test makes its
 * own Sim, so confirmations, annulments and alerts never leak between tests. Within one test,
 * later queries see the earlier changes, which is how their effects on pending and performed lists
 * are checked. The service clock is fixed, so timestamps in answers are predictable. Further tests
 * cover loading SimData from JSON and the canned misbehaving answers.
 */
#include "SimData.h"
#include "SimService.h"
#include "recas/AnswerTable.h"

#include <QFile>
#include <QTest>

namespace {

// Each operation name is passed both as the operation argument to handle and, through message(),
// as the request's root element. The "root of another operation" case shows that the service
// refuses a root that doesn't match the operation.
const QString kPending = QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes");
const QString kConfirm = QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes");
const QString kPerformed = QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas");
const QString kAnnul = QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas");
const QString kAnnulments = QStringLiteral("WS_RECAS_ConsultaAnulacionesRealizadas");
const QString kAlert = QStringLiteral("WS_RECAS_EnvioAlertaDispensacion");
// Default patient for message(). The pending test shows that the fixture lists three pending
// medicines for this patient.
const QString kCip = QStringLiteral("GAMA550318512345");

// Uses qFatal rather than a failed check because no test can run without the fixture. This aborts
// the whole run. Each Sim calls this, so every test starts from the unmodified file.
SimData sampleData()
{
    // QM_TEST_DATA must expand to a string literal, because it is concatenated at compile time
    // inside QStringLiteral.
    QFile file(QStringLiteral(QM_TEST_DATA "/recas/sim-data.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("falta sim-data.json");
    QString error;
    std::optional<SimData> data = SimData::fromJson(file.readAll(), &error);
    if (!data)
        qFatal("%s", qPrintable(error));
    return *data;
}

// Builds the request envelope: the root, then pharmacy code, patient, the caller's body and the
// closing root. Values are inserted without escaping, so callers must pass text that is already
// XML-escaped, as alertRecorded does with &amp;. The default pharmacy is the one that the Sim
// credentials are accepted for; the credentials test shows another code is refused.
QString message(const QString &root, const QString &body, const QString &cip = kCip,
                const QString &pharmacy = QStringLiteral("16000123"))
{
    return u'<' + root + QStringLiteral("><RECAS_CodigoFarmacia>") + pharmacy
        + QStringLiteral("</RECAS_CodigoFarmacia><RECAS_CIPPaciente>") + cip + QStringLiteral("</RECAS_CIPPaciente>")
        + body + QStringLiteral("</") + root + u'>';
}

// Date bounds go in as given. Only the dashed year-month-day form is accepted: "date with slashes"
// expects a bad request.
QString range(const QString &from, const QString &to)
{
    return QStringLiteral("<RECAS_FechaInicio>") + from + QStringLiteral("</RECAS_FechaInicio><RECAS_FechaFin>") + to
        + QStringLiteral("</RECAS_FechaFin>");
}

// Builds one dispensation line. The descriptions are derived from the code, so "654321" gets "DESC
// 654321" and a substitute "712345" gets "SUST 712345". Expected answers can therefore be written
// without the fixture. Packs is text so that non-numeric values can be sent, and an empty document
// yields an empty billing element.
QString line(const QString &cn, const QString &packs, const QString &dispensedCn = QString(),
             const QString &document = QStringLiteral("F-0100"))
{
    QString xml = QStringLiteral("<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>") + cn
        + QStringLiteral("</RECAS_CNMedicamentoPrescrito><RECAS_DescripMedicamentoPrescrito>DESC ") + cn
        + QStringLiteral("</RECAS_DescripMedicamentoPrescrito>");
    // An empty dispensed code means no substitution, so the whole RECAS_MedicamentoDispensado
    // block is left out rather than sent empty.
    if (!dispensedCn.isEmpty())
        xml += QStringLiteral("<RECAS_MedicamentoDispensado><RECAS_CNMedicamentoDispensado>") + dispensedCn
            + QStringLiteral("</RECAS_CNMedicamentoDispensado><RECAS_DescripMedicamentoDispensado>SUST ") + dispensedCn
            + QStringLiteral("</RECAS_DescripMedicamentoDispensado><RECAS_IdMotivoSustitucion>SUSTITUCION_MOTIVO_002"
                             "</RECAS_IdMotivoSustitucion></RECAS_MedicamentoDispensado>");
    return xml + QStringLiteral("<RECAS_EnvasesDispensados>") + packs
        + QStringLiteral("</RECAS_EnvasesDispensados><RECAS_IdDocFacturacion>") + document
        + QStringLiteral("</RECAS_IdDocFacturacion></RECAS_Dispensacion>");
}

// The answer as the station's answer table reads it: "element=text" per row.
QStringList rows(const QString &answer)
{
    // Parses the answer the same way the station does, so the tests check what a real client would
    // see.
    QString error;
    const std::optional<QList<AnswerTable::Node>> nodes = AnswerTable::parse(answer.toUtf8(), &error);
    // A parse failure becomes a single "ERROR ..." row instead of aborting. Comparisons then fail
    // with the parser's message, and misbehavingAnswers looks for that prefix.
    if (!nodes)
        return {QStringLiteral("ERROR ") + error};
    QStringList out;
    // Rows keep document order, and repeated elements give repeated rows, so list comparisons
    // check order as well as content.
    for (const AnswerTable::Node &n : *nodes)
        out.append(n.element + u'=' + n.text);
    return out;
}

// Only the rows of the named elements, to check one kind of value.
QStringList only(const QStringList &all, const QString &element)
{
    // Keeps only the text after "element=", in order. For example, element
    // "RECAS_EnvasesDispensar" turns the row "RECAS_EnvasesDispensar=2" into "2".
    QStringList out;
    for (const QString &r : all) {
        // The '=' in the prefix stops a name matching longer names. "RECAS_CNMedicamento=" does
        // not match "RECAS_CNMedicamentoPrescrito=654321", so the pending-list query and the
        // confirmation echo stay apart.
        if (r.startsWith(element + u'='))
            out.append(r.mid(element.size() + 1));
    }
    return out;
}

// A fresh simulator for one test. The service owns its copy of the data, and all changes made
// during the test stay inside this object.
struct Sim
{
    // The clock always returns the same instant. Every timestamp that the service writes, such as
    // dispensation, annulment or alert time, equals this moment, and the expected rows below are
    // written against it.
    SimService service{sampleData(), [] { return QDateTime(QDate(2026, 3, 31), QTime(11, 0, 0)); }};

    // Always sends with valid credentials. The credentials test calls handle directly to vary
    // them.
    SimService::Outcome send(const QString &operation, const QString &xml)
    {
        return service.handle(operation, QStringLiteral("farmacia123"), QStringLiteral("clave-de-prueba"), xml);
    }
    // Keeps only the parsed answer and drops the result code and change flag. Use send where those
    // matter.
    QStringList ask(const QString &operation, const QString &xml) { return rows(send(operation, xml).answer); }
};

} // namespace

// Slots with a matching _data slot run once for each row added there, and QFETCH reads that row's
// columns.
class TestRecasSim : public QObject
{
    Q_OBJECT

private slots:
    void credentials_data();
    void credentials();
    void badRequest_data();
    void badRequest();
    void unknownCip();
    void pendingAnswerStartsWithCodeAndRegime();
    void confirmation_data();
    void confirmation();
    void confirmationRecordsAcceptedLines();
    void performedByDateRange();
    void annulment();
    void annulmentRefused_data();
    void annulmentRefused();
    void alertRecorded();
    void misbehavingAnswers();
    void dataFileErrors_data();
    void dataFileErrors();
    void dataRoundTrip();
};

// Four ways to fail authentication. The last has a correct user and password but a pharmacy code
// that isn't theirs, so the pharmacy is checked against the user and not just the login.
void TestRecasSim::credentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("pharmacy");
    QTest::newRow("wrong password") << QStringLiteral("farmacia123") << QStringLiteral("otra") << QStringLiteral("16000123");
    QTest::newRow("unknown user") << QStringLiteral("nadie") << QStringLiteral("clave-de-prueba")
                                  << QStringLiteral("16000123");
    QTest::newRow("empty user") << QString() << QString() << QStringLiteral("16000123");
    QTest::newRow("another pharmacy's code")
        << QStringLiteral("farmacia123") << QStringLiteral("clave-de-prueba") << QStringLiteral("16000999");
}

void TestRecasSim::credentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, pharmacy);
    // Calls handle directly because Sim::send fixes the credentials.
    Sim sim;
    const SimService::Outcome outcome
        = sim.service.handle(kPending, user, password, message(kPending, QString(), kCip, pharmacy));
    // Compares the raw answer, not rows. This pins the answer root (operation plus "Respuesta")
    // and shows that a refused login returns only the result code element.
    QCOMPARE(outcome.resultCode, QStringLiteral("CCFCAM_USR_001"));
    QCOMPARE(outcome.answer, QStringLiteral("<WS_RECAS_ConsultaDispensacionesPendientesRespuesta><RECAS_CodigoResultado>"
                                            "CCFCAM_USR_001</RECAS_CodigoResultado>"
                                            "</WS_RECAS_ConsultaDispensacionesPendientesRespuesta>"));
    // A refused request must leave the data untouched.
    QVERIFY(!outcome.changed);
}

// Each row is wrong in exactly one way. "not xml" leaves the root unclosed, and "doctype" prefixes
// an otherwise valid request with a DOCTYPE, so the declaration alone causes the refusal. The rows
// also cover a confirmation with no lines, zero or non-numeric packs and an empty billing
// document. The last rows are alerts with an empty text or a grade other than 0 or 1.
void TestRecasSim::badRequest_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("xml");
    QTest::newRow("not xml") << kPending << QStringLiteral("<WS_RECAS_ConsultaDispensacionesPendientes>");
    QTest::newRow("root of another operation") << kPending << message(kPerformed, range(QStringLiteral("2026-03-01"),
                                                                                        QStringLiteral("2026-03-31")));
    QTest::newRow("doctype") << kPending
                             << QStringLiteral("<!DOCTYPE x [<!ENTITY e \"GAMA550318512345\">]>") + message(kPending, {});
    QTest::newRow("confirmation without lines") << kConfirm << message(kConfirm, QString());
    QTest::newRow("zero packs") << kConfirm << message(kConfirm, line(QStringLiteral("654321"), QStringLiteral("0")));
    QTest::newRow("packs not a number") << kConfirm
                                        << message(kConfirm, line(QStringLiteral("654321"), QStringLiteral("dos")));
    QTest::newRow("no billing document")
        << kConfirm << message(kConfirm, line(QStringLiteral("654321"), QStringLiteral("1"), {}, QString()));
    QTest::newRow("date with slashes") << kPerformed
                                       << message(kPerformed, range(QStringLiteral("01/03/2026"), QStringLiteral("2026-03-31")));
    QTest::newRow("alert without text")
        << kAlert << message(kAlert, QStringLiteral("<RECAS_CNMedicamentoPrescrito>654321</RECAS_CNMedicamentoPrescrito>"
                                                    "<RECAS_GradoAlerta>0</RECAS_GradoAlerta><RECAS_MensajeAlerta>"
                                                    "</RECAS_MensajeAlerta>"));
    QTest::newRow("alert grade other than 0 or 1")
        << kAlert << message(kAlert, QStringLiteral("<RECAS_CNMedicamentoPrescrito>654321</RECAS_CNMedicamentoPrescrito>"
                                                    "<RECAS_GradoAlerta>2</RECAS_GradoAlerta><RECAS_MensajeAlerta>x"
                                                    "</RECAS_MensajeAlerta>"));
}

void TestRecasSim::badRequest()
{
    QFETCH(QString, operation);
    QFETCH(QString, xml);
    Sim sim;
    // Every malformed request yields the same code and an answer that holds only that code,
    // whatever the operation.
    const SimService::Outcome outcome = sim.send(operation, xml);
    QCOMPARE(outcome.resultCode, QStringLiteral("CCFCAM_USR_007"));
    QCOMPARE(rows(outcome.answer), QStringList{QStringLiteral("RECAS_CodigoResultado=CCFCAM_USR_007")});
    QVERIFY(!outcome.changed);
}

// Both query operations are tried with a patient absent from the fixture. The performed query
// still needs a valid range, because without one it would be refused as a bad request instead.
void TestRecasSim::unknownCip()
{
    Sim sim;
    for (const QString &operation : {kPending, kPerformed}) {
        const QString body = operation == kPending ? QString()
                                                   : range(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
        // The request is well formed, so the code is SESCAM_GLOBAL_001 rather than the bad-request
        // code. Only the code row comes back.
        QCOMPARE(sim.ask(operation, message(operation, body, QStringLiteral("XXXX000000000000"))),
                 QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_GLOBAL_001")});
    }
}

// Row order is fixed: code, then regime, then for each medicine its code, description, packs, type
// and optional instructions. The third medicine has no instructions row, so a missing instruction
// omits the element. The "&" in its description comes back unescaped, so the service escapes the
// text and the parser decodes it.
void TestRecasSim::pendingAnswerStartsWithCodeAndRegime()
{
    Sim sim;
    QCOMPARE(sim.ask(kPending, message(kPending, QString())),
             (QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                          QStringLiteral("RECAS_RegimenPaciente=REG_PACIENTE_2"),
                          QStringLiteral("RECAS_CNMedicamento=654321"),
                          QStringLiteral("RECAS_DescripMedicamento=OMEPRAZOL PENSA 20 MG 28 CÁPSULAS"),
                          QStringLiteral("RECAS_EnvasesDispensar=2"),
                          QStringLiteral("RECAS_TipoPrescripcion=LARGA DURACIÓN"),
                          QStringLiteral("RECAS_Instrucciones=1 cápsula en ayunas"),
                          QStringLiteral("RECAS_CNMedicamento=611223"),
                          QStringLiteral("RECAS_DescripMedicamento=SINTROM 4 MG 20 COMPRIMIDOS"),
                          QStringLiteral("RECAS_EnvasesDispensar=1"), QStringLiteral("RECAS_TipoPrescripcion=NORMAL"),
                          QStringLiteral("RECAS_Instrucciones=Según pauta de hematología"),
                          QStringLiteral("RECAS_CNMedicamento=600001"),
                          QStringLiteral("RECAS_DescripMedicamento=ACIDO ACETILSALICILICO 100 MG 30 COMP & CIA"),
                          QStringLiteral("RECAS_EnvasesDispensar=1"), QStringLiteral("RECAS_TipoPrescripcion=NORMAL")}));
    // A patient with nothing pending still gets the regime.
    QCOMPARE(sim.ask(kPending, message(kPending, QString(), QStringLiteral("PELO800101212345"))),
             (QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                          QStringLiteral("RECAS_RegimenPaciente=REG_PACIENTE_1")}));
}

// Each row sends some lines and lists the refusal codes expected, in order. The fixture facts
// used: 654321 has 2 packs pending and accepts 712345 as a substitute, 611223 has 1 pack and
// forbids substitution, 999999 is not pending, and 123456 is not a known substitute.
void TestRecasSim::confirmation_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("prescribed packs accepted") << line(QStringLiteral("654321"), QStringLiteral("2")) << QStringList();
    QTest::newRow("known substitute accepted")
        << line(QStringLiteral("654321"), QStringLiteral("1"), QStringLiteral("712345")) << QStringList();
    QTest::newRow("more packs than pending") << line(QStringLiteral("654321"), QStringLiteral("3"))
                                             << QStringList{QStringLiteral("DISP_NOVALIDA_002")};
    QTest::newRow("nothing pending of that medicine") << line(QStringLiteral("999999"), QStringLiteral("1"))
                                                      << QStringList{QStringLiteral("DISP_NOVALIDA_001")};
    QTest::newRow("substitution not allowed")
        << line(QStringLiteral("611223"), QStringLiteral("1"), QStringLiteral("712345"))
        << QStringList{QStringLiteral("DISP_NOVALIDA_003")};
    QTest::newRow("unknown substitute") << line(QStringLiteral("654321"), QStringLiteral("1"), QStringLiteral("123456"))
                                        << QStringList{QStringLiteral("DISP_NOVALIDA_004")};
    // Lines are checked in order against the pending count as it falls. The first 611223 line
    // takes its single pack, and the second then finds nothing pending, so it gets 001, not the
    // "too many" code 002.
    QTest::newRow("the same medicine twice: the second is too many")
        << line(QStringLiteral("611223"), QStringLiteral("1")) + line(QStringLiteral("611223"), QStringLiteral("1"))
        << QStringList{QStringLiteral("DISP_NOVALIDA_001")};
}

void TestRecasSim::confirmation()
{
    QFETCH(QString, lines);
    QFETCH(QStringList, refused);
    Sim sim;
    const QStringList answer = sim.ask(kConfirm, message(kConfirm, lines));
    // The overall code is success even when lines are refused, because refusals are reported per
    // line.
    QCOMPARE(answer.first(), QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"));
    QCOMPARE(only(answer, QStringLiteral("RECAS_IdMotivoNoValida")), refused);
    // Only refused lines are echoed, each with one prescribed-code row, so the row count equals
    // the number of refusals and accepted lines leave no trace in the answer.
    QCOMPARE(only(answer, QStringLiteral("RECAS_CNMedicamentoPrescrito")).size(), refused.size());
}

// Mixes an accepted substitution of 654321 with a refused one of 611223, which forbids
// substitution. One accepted line is enough to mark the data changed.
void TestRecasSim::confirmationRecordsAcceptedLines()
{
    Sim sim;
    const SimService::Outcome outcome
        = sim.send(kConfirm, message(kConfirm, line(QStringLiteral("654321"), QStringLiteral("1"), QStringLiteral("712345"))
                                                   + line(QStringLiteral("611223"), QStringLiteral("1"),
                                                          QStringLiteral("712345"))));
    // The answer lists only the refused line: its fields as sent, then its refusal code and
    // description.
    QVERIFY(outcome.changed);
    // The refused line carries what the confirmation-result view reads.
    QCOMPARE(rows(outcome.answer),
             (QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                          QStringLiteral("RECAS_CNMedicamentoPrescrito=611223"),
                          QStringLiteral("RECAS_DescripMedicamentoPrescrito=DESC 611223"),
                          QStringLiteral("RECAS_CNMedicamentoDispensado=712345"),
                          QStringLiteral("RECAS_DescripMedicamentoDispensado=SUST 712345"),
                          QStringLiteral("RECAS_IdMotivoSustitucion=SUSTITUCION_MOTIVO_002"),
                          QStringLiteral("RECAS_EnvasesDispensados=1"), QStringLiteral("RECAS_IdDocFacturacion=F-0100"),
                          QStringLiteral("RECAS_IdMotivoNoValida=DISP_NOVALIDA_003"),
                          QStringLiteral("RECAS_DescripcionMotivoNoValida=Sustitucion de medicamentos no permitida")}));

    // One pack of 654321 left pending; the accepted line is a performed dispensation.
    const QStringList pending = sim.ask(kPending, message(kPending, QString()));
    // 2 pending packs minus 1 accepted leaves 1. The first packs row belongs to 654321 because
    // that medicine is listed first.
    QCOMPARE(only(pending, QStringLiteral("RECAS_EnvasesDispensar")).first(), QStringLiteral("1"));
    // A range of just the clock's day catches the new dispensation, which is stamped with the
    // fixed clock. The row order here differs from the order in the request line.
    const QStringList performed
        = sim.ask(kPerformed, message(kPerformed, range(QStringLiteral("2026-03-31"), QStringLiteral("2026-03-31"))));
    QCOMPARE(performed,
             (QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                          QStringLiteral("RECAS_CNMedicamentoPrescrito=654321"),
                          QStringLiteral("RECAS_DescripMedicamentoPrescrito=DESC 654321"),
                          QStringLiteral("RECAS_IdDocFacturacion=F-0100"), QStringLiteral("RECAS_EnvasesDispensados=1"),
                          QStringLiteral("RECAS_IdMotivoSustitucion=SUSTITUCION_MOTIVO_002"),
                          QStringLiteral("RECAS_FechaHoraDispensacion=2026-03-31 11:00:00"),
                          QStringLiteral("RECAS_CNMedicamentoDispensado=712345"),
                          QStringLiteral("RECAS_DescripMedicamentoDispensado=SUST 712345")}));

    // Dispensing the last pack removes the prescription from the pending list.
    sim.send(kConfirm, message(kConfirm, line(QStringLiteral("654321"), QStringLiteral("1"))));
    // The second confirmation takes the last pack. With 0 left, the medicine disappears from the
    // pending answer instead of being listed with zero packs.
    QVERIFY(!only(sim.ask(kPending, message(kPending, QString())), QStringLiteral("RECAS_CNMedicamento"))
                 .contains(QStringLiteral("654321")));
}

// Uses the fixture's two performed dispensations, billed as F-0007 and F-0008 on different days.
// Each range selects by dispensation day, and the last range falls after both, so it returns
// nothing.
void TestRecasSim::performedByDateRange()
{
    Sim sim;
    auto codes = [&](const QString &from, const QString &to) {
        // Only the billing document codes are compared, so each range reduces to the list of
        // dispensations it selects.
        return only(sim.ask(kPerformed, message(kPerformed, range(from, to))), QStringLiteral("RECAS_IdDocFacturacion"));
    };
    QCOMPARE(codes(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-05")), QStringList{QStringLiteral("F-0007")});
    QCOMPARE(codes(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-09")),
             (QStringList{QStringLiteral("F-0007"), QStringLiteral("F-0008")}));
    QCOMPARE(codes(QStringLiteral("2026-03-10"), QStringLiteral("2026-03-31")), QStringList());
    // Dispensed without substitution: no dispensed code comes back.
    const QStringList first = sim.ask(kPerformed, message(kPerformed, range(QStringLiteral("2026-03-02"),
                                                                            QStringLiteral("2026-03-02"))));
    // A range whose start equals its end still selects that day's dispensation.
    QVERIFY(only(first, QStringLiteral("RECAS_CNMedicamentoDispensado")).isEmpty());
}

// Annuls one pack of the fixture dispensation F-0007 of 654321, then checks every place the change
// should show.
void TestRecasSim::annulment()
{
    Sim sim;
    const QString request = message(
        kAnnul, QStringLiteral("<RECAS_DispensacionAnular><RECAS_CNMedicamentoPrescrito>654321"
                               "</RECAS_CNMedicamentoPrescrito><RECAS_DescripMedicamentoPrescrito>OMEPRAZOL"
                               "</RECAS_DescripMedicamentoPrescrito><RECAS_EnvasesDispensadosAnular>1"
                               "</RECAS_EnvasesDispensadosAnular><RECAS_IdDocFacturacion>F-0007"
                               "</RECAS_IdDocFacturacion><RECAS_FechaHoraDispensacion>2026-03-02 10:15:00"
                               "</RECAS_FechaHoraDispensacion><RECAS_IdMotivoAnulacion>ANULACION_MOTIVO_001"
                               "</RECAS_IdMotivoAnulacion><RECAS_MotivoAnulacion>Devolucion del medicamento"
                               "</RECAS_MotivoAnulacion></RECAS_DispensacionAnular>"));
    const SimService::Outcome outcome = sim.send(kAnnul, request);
    // The annulment is accepted with a bare success answer and marks the data changed.
    QVERIFY(outcome.changed);
    QCOMPARE(rows(outcome.answer), QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000")});

    // The annulment is logged at the clock instant and found by a range over that day. Its
    // description comes from the stored dispensation, the full fixture text, not the shortened one
    // sent in the request.
    QCOMPARE(sim.ask(kAnnulments, message(kAnnulments, range(QStringLiteral("2026-03-31"), QStringLiteral("2026-03-31")))),
             (QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                          QStringLiteral("RECAS_CNMedicamentoPrescrito=654321"),
                          QStringLiteral("RECAS_DescripMedicamentoPrescrito=OMEPRAZOL PENSA 20 MG 28 CÁPSULAS"),
                          QStringLiteral("RECAS_EnvasesDispensadosAnular=1"),
                          QStringLiteral("RECAS_IdDocFacturacion=F-0007"),
                          QStringLiteral("RECAS_FechaHoraDispensacion=2026-03-02 10:15:00"),
                          QStringLiteral("RECAS_IdMotivoAnulacion=ANULACION_MOTIVO_001"),
                          QStringLiteral("RECAS_MotivoAnulacion=Devolucion del medicamento"),
                          QStringLiteral("RECAS_FechaHoraAnulacion=2026-03-31 11:00:00")}));
    // The pack may be dispensed again, and the dispensation is gone.
    QCOMPARE(only(sim.ask(kPending, message(kPending, QString())), QStringLiteral("RECAS_EnvasesDispensar")).first(),
             QStringLiteral("3"));
    // The annulled dispensation is removed from the performed list, while its pack went back to
    // pending, which is why 654321 now shows 2 + 1 = 3.
    QVERIFY(!only(sim.ask(kPerformed, message(kPerformed, range(QStringLiteral("2026-03-01"),
                                                                 QStringLiteral("2026-03-31")))),
                  QStringLiteral("RECAS_IdDocFacturacion"))
                 .contains(QStringLiteral("F-0007")));
    // Annulling it again: it no longer exists.
    QCOMPARE(only(sim.ask(kAnnul, request), QStringLiteral("RECAS_IdModivoNoAnulacion")),
             QStringList{QStringLiteral("ANU_NOVALIDA_002")});
}

// F-0008 is a dispensation of 611223 with fewer than 3 packs, and F-9999 does not exist. Each row
// carries the refusal code and text expected.
void TestRecasSim::annulmentRefused_data()
{
    QTest::addColumn<QString>("packs");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("more packs than dispensed") << QStringLiteral("3") << QStringLiteral("F-0008")
                                               << QStringLiteral("ANU_NOVALIDA_001")
                                               << QStringLiteral("Número de envases a anular mayor que el número de "
                                                                 "envases dispensados");
    QTest::newRow("no such dispensation") << QStringLiteral("1") << QStringLiteral("F-9999")
                                          << QStringLiteral("ANU_NOVALIDA_002") << QStringLiteral("Dispensacion inexistente");
}

void TestRecasSim::annulmentRefused()
{
    QFETCH(QString, packs);
    QFETCH(QString, document);
    QFETCH(QString, code);
    QFETCH(QString, text);
    // Same request shape as in annulment, with packs and document varied by row.
    Sim sim;
    const SimService::Outcome outcome = sim.send(
        kAnnul, message(kAnnul, QStringLiteral("<RECAS_DispensacionAnular><RECAS_CNMedicamentoPrescrito>611223"
                                               "</RECAS_CNMedicamentoPrescrito><RECAS_DescripMedicamentoPrescrito>SINTROM"
                                               "</RECAS_DescripMedicamentoPrescrito><RECAS_EnvasesDispensadosAnular>")
                                    + packs
                                    + QStringLiteral("</RECAS_EnvasesDispensadosAnular><RECAS_IdDocFacturacion>")
                                    + document
                                    + QStringLiteral("</RECAS_IdDocFacturacion><RECAS_FechaHoraDispensacion>"
                                                     "2026-03-09 12:00:00</RECAS_FechaHoraDispensacion>"
                                                     "<RECAS_IdMotivoAnulacion>ANULACION_MOTIVO_001"
                                                     "</RECAS_IdMotivoAnulacion><RECAS_MotivoAnulacion>Devolucion"
                                                     "</RECAS_MotivoAnulacion></RECAS_DispensacionAnular>")));
    // A refused annulment leaves the data untouched, yet the overall code is still success.
    QVERIFY(!outcome.changed);
    // The answer echoes the request's fields, adds the refusal code and text, and puts the
    // dispensation time last, unlike the request's order.
    QCOMPARE(rows(outcome.answer),
             (QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                          QStringLiteral("RECAS_CNMedicamentoPrescrito=611223"),
                          QStringLiteral("RECAS_DescripMedicamentoPrescrito=SINTROM"),
                          QStringLiteral("RECAS_EnvasesDispensadosAnular=") + packs,
                          QStringLiteral("RECAS_IdDocFacturacion=") + document,
                          QStringLiteral("RECAS_IdMotivoAnulacion=ANULACION_MOTIVO_001"),
                          QStringLiteral("RECAS_MotivoAnulacion=Devolucion"),
                          QStringLiteral("RECAS_IdModivoNoAnulacion=") + code,
                          QStringLiteral("RECAS_MotivoNoAnulacion=") + text,
                          QStringLiteral("RECAS_FechaHoraDispensacion=2026-03-09 12:00:00")}));
}

// Alerts are stored, not answered with data; the stored record is read straight from the service's
// data().
void TestRecasSim::alertRecorded()
{
    Sim sim;
    const SimService::Outcome outcome = sim.send(
        kAlert, message(kAlert, QStringLiteral("<RECAS_CNMedicamentoPrescrito>611223</RECAS_CNMedicamentoPrescrito>"
                                               "<RECAS_DescripMedicamentoPrescrito>SINTROM</RECAS_DescripMedicamentoPrescrito>"
                                               "<RECAS_GradoAlerta>1</RECAS_GradoAlerta><RECAS_MensajeAlerta>Revise &amp; "
                                               "confirme</RECAS_MensajeAlerta>")));
    // A valid alert changes the data, because it adds a record.
    QVERIFY(outcome.changed);
    QCOMPARE(rows(outcome.answer), QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000")});
    QCOMPARE(sim.service.data().alerts.size(), 1);
    const SimData::Alert a = sim.service.data().alerts.first();
    // Patient and pharmacy come from the envelope, not from the alert body.
    QCOMPARE(a.cip, kCip);
    QCOMPARE(a.pharmacy, QStringLiteral("16000123"));
    QCOMPARE(a.cn, QStringLiteral("611223"));
    QCOMPARE(a.grade, QStringLiteral("1"));
    // The &amp; sent in the request is stored decoded, as a plain "&".
    QCOMPARE(a.message, QStringLiteral("Revise & confirme"));
    // The time sent is the fixed clock instant, formatted with a space between date and time.
    QCOMPARE(a.sentAt, QStringLiteral("2026-03-31 11:00:00"));
}

void TestRecasSim::misbehavingAnswers()
{
    // unknownCodeAnswer is a well-formed answer carrying a result code outside the normal set.
    QCOMPARE(rows(SimService::unknownCodeAnswer(kPending)), QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_999")});
    // malformedAnswer cannot be parsed at all, so rows() turns it into its "ERROR " row.
    QVERIFY(rows(SimService::malformedAnswer(kPending)).first().startsWith(u"ERROR "));
}

// Each row is a broken data file and a fragment of the expected error. The messages name the
// failing path, such as patients[0].pending[0].packs. "packs as text" shows that a numeric string
// is not accepted where an integer is required.
void TestRecasSim::dataFileErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not json") << QByteArray("{ \"patients\": [") << QStringLiteral("JSON no válido");
    QTest::newRow("not an object") << QByteArray("[]") << QStringLiteral("objeto JSON");
    QTest::newRow("patient without cip")
        << QByteArray("{\"patients\": [{\"regime\": \"REG_PACIENTE_1\"}]}") << QStringLiteral("patients[0].cip falta");
    QTest::newRow("packs as text")
        << QByteArray("{\"patients\": [{\"cip\": \"X\", \"regime\": \"R\", \"pending\": "
                      "[{\"cn\": \"1\", \"description\": \"d\", \"packs\": \"2\"}]}]}")
        << QStringLiteral("patients[0].pending[0].packs debe ser un número entero");
    QTest::newRow("list that is not a list") << QByteArray("{\"pharmacies\": {}}")
                                             << QStringLiteral("pharmacies debe ser una lista");
}

void TestRecasSim::dataFileErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!SimData::fromJson(json, &error));
    // Checks a fragment rather than the whole message so that surrounding context can vary.
    // QVERIFY2 prints the full error when it fails.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Serialising the loaded fixture and reading it back must give identical JSON, so toJson writes
// everything that fromJson reads.
void TestRecasSim::dataRoundTrip()
{
    const SimData data = sampleData();
    QString error;
    const std::optional<SimData> again = SimData::fromJson(data.toJson(), &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->toJson(), data.toJson());
    // Spot-checks that lists and booleans survive the round trip: three pending items, and the
    // second one still forbids substitution.
    QCOMPARE(again->patients.first().pending.size(), 3);
    QVERIFY(!again->patients.first().pending.at(1).substitutionAllowed);
}

// Runs the tests with a core application and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRecasSim)
#include "tst_recassim.moc"
