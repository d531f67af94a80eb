/*
 * Lets dispensing tests drive the real StationLogic by keystrokes while the service and the
 * station's procedures are scripted. ScriptedComponent appends every request to a shared
 * ScriptedService and answers from its map by operation number, and DispensingRouter records sale
 * keys, sold codes, name searches and product-file calls instead of performing them. pendingAnswer
 * and confirmationAnswer build the service's XML answers from PendingLine and RefusedLine values.
 * DispensingFixture owns all of these; its members are declared in the order the constructor needs
 * them, and it fixes the clock for its lifetime.
 */
#pragma once

#include "core/Clock.h"
#include "dispensing/DispensingProcedures.h"
#include "recas/ServiceComponent.h"
#include "station/ProcedureRouter.h"
#include "StationFixture.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QQueue>
#include <QTest>

#include <functional>
#include <memory>

// The service as a test scripts it: one answer per operation number, and
// every request it was sent.
struct ScriptedService
{
    // Keyed by operation number; QMap::value gives an empty answer for an operation with no entry.
    QMap<int, QString> answers;
    // Every request in arrival order, as pairs of operation number and request text.
    QList<QPair<int, QString>> requests;
    // Runs while the service holds a request (the operation's number).
    std::function<void(int)> during;

    // Searches from the end, so the newest request for the operation wins; an empty string when
    // none was sent.
    QString lastRequest(int operation) const
    {
        for (qsizetype i = requests.size() - 1; i >= 0; --i) {
            if (requests.at(i).first == operation)
                return requests.at(i).second;
        }
        return {};
    }
    int count(int operation) const
    {
        int n = 0;
        for (const auto &request : requests)
            n += request.first == operation ? 1 : 0;
        return n;
    }
};

class ScriptedComponent : public ServiceComponent
{
public:
    explicit ScriptedComponent(ScriptedService &service)
        : m_service(service)
    {
    }

    // The request is recorded before "during" runs, so the hook can inspect it, and the answer is
    // read afterwards, so the hook may still change it. The other string parameters are ignored
    // and the result is always 0.
    int call(int operation, QString &, QString &, const QString &, QString &request, QString &answer) override
    {
        m_service.requests.append({ operation, request });
        if (m_service.during)
            m_service.during(operation);
        answer = m_service.answers.value(operation);
        return 0;
    }

private:
    // A reference: the ScriptedService must outlive every component made from it.
    ScriptedService &m_service;
};

// The station's procedures as the main window has them, with the service
// and the product names scripted; what the dispensing workflow hands to the
// sale and to the product files is recorded instead of done.
class DispensingRouter : public ProcedureRouter
{
public:
    // Both lambdas capture by reference, so each component made writes to the same
    // ScriptedService, and product names are looked up in the test's hash at call time; clearing
    // that hash makes every code unknown from then on.
    DispensingRouter(ScriptedService &service, const QHash<QString, QString> &products)
        : ProcedureRouter({ [&service] { return std::make_unique<ScriptedComponent>(service); },
            [&products](const QString &code) { return products.value(code); } })
    {
    }

    // Names of the Option20 and OpenProductFiles calls, in call order.
    QStringList calls;
    // One answer is taken per search; once the queue is empty a search returns an empty string, as
    // if nothing was chosen.
    QQueue<QString> nameSearchAnswers;
    QStringList nameSearches;
    // Codes the sale took, and whether it takes them.
    QStringList sold;
    bool saleTakes = true;
    // Key codes handed to the sale, in order; saleKey always reports the key as taken.
    QList<int> saleKeys;

    void Option20() override { calls.append(QStringLiteral("Option20")); }
    void OpenProductFiles() override { calls.append(QStringLiteral("OpenProductFiles")); }
    QString buscarnombre(const QString &text) override
    {
        nameSearches.append(text);
        return nameSearchAnswers.isEmpty() ? QString() : nameSearchAnswers.dequeue();
    }
    bool VENDER(const QString &code) override
    {
        sold.append(code);
        return saleTakes;
    }
    bool saleKey(int key, const QString &) override
    {
        saleKeys.append(key);
        return true;
    }
};

// A pending line of the service's answer.
struct PendingLine
{
    // Defaults to one pack and no instructions; the type stays "NORMAL" unless a test changes it.
    PendingLine(const QString &code, const QString &text, int count = 1, const QString &instructionsText = QString())
        : cn(code)
        , description(text)
        , packs(count)
        , instructions(instructionsText)
    {
    }
    QString cn;
    QString description;
    int packs = 1;
    QString instructions;
    QString type = QStringLiteral("NORMAL");
};

// A line the service refused in a confirmation.
struct RefusedLine
{
    RefusedLine(const QString &code, const QString &text, int count)
        : cn(code)
        , description(text)
        , packs(count)
    {
    }
    QString cn;
    QString description;
    int packs = 1;
    // Left empty, no dispensed-product or substitution elements are written for the line.
    QString dispensedCn;
    QString dispensedDescription;
    QString reasonCode = QStringLiteral("DISP_NOVALIDA_002");
    // Plain letters: the stored answer keeps no accents.
    QString reasonText = QStringLiteral("Numero de envases a dispensar mayor que el numero de envases pendientes");
};

// Wraps text in an opening and closing tag, for example element("A", "x") gives "<A>x</A>".
inline QString element(const QString &name, const QString &text)
{
    return u'<' + name + u'>' + text + QStringLiteral("</") + name + u'>';
}

// The root gets "Respuesta" appended and the result code comes first, so answer("X", "b") gives
// "<XRespuesta><RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado>b</XRespuesta>".
inline QString answer(const QString &root, const QString &body, const QString &code = QStringLiteral("SESCAM_EXE_000"))
{
    return u'<' + root + QStringLiteral("Respuesta>") + element(QStringLiteral("RECAS_CodigoResultado"), code) + body
        + QStringLiteral("</") + root + QStringLiteral("Respuesta>");
}

// An empty regime leaves out the regime element; lines keep the order given, and the instructions
// element appears only when the line has instructions.
inline QString pendingAnswer(const QList<PendingLine> &lines, const QString &regime = QStringLiteral("REG_PACIENTE_1"))
{
    QString body;
    if (!regime.isEmpty())
        body += element(QStringLiteral("RECAS_RegimenPaciente"), regime);
    for (const PendingLine &l : lines) {
        QString line = element(QStringLiteral("RECAS_CNMedicamento"), l.cn)
            + element(QStringLiteral("RECAS_DescripMedicamento"), l.description)
            + element(QStringLiteral("RECAS_EnvasesDispensar"), QString::number(l.packs))
            + element(QStringLiteral("RECAS_TipoPrescripcion"), l.type);
        if (!l.instructions.isEmpty())
            line += element(QStringLiteral("RECAS_Instrucciones"), l.instructions);
        body += element(QStringLiteral("RECAS_DispensacionPendiente"), line);
    }
    return answer(QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes"), body);
}

// A line with dispensedCn gets the dispensed product and the fixed substitution reason; every line
// carries the same billing document.
inline QString confirmationAnswer(const QList<RefusedLine> &lines, const QString &document)
{
    QString body;
    for (const RefusedLine &l : lines) {
        QString line = element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), l.cn)
            + element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), l.description);
        if (!l.dispensedCn.isEmpty()) {
            line += element(QStringLiteral("RECAS_CNMedicamentoDispensado"), l.dispensedCn)
                + element(QStringLiteral("RECAS_DescripMedicamentoDispensado"), l.dispensedDescription)
                + element(QStringLiteral("RECAS_IdMotivoSustitucion"), QStringLiteral("SUSTITUCION_MOTIVO_002"));
        }
        line += element(QStringLiteral("RECAS_EnvasesDispensados"), QString::number(l.packs))
            + element(QStringLiteral("RECAS_IdDocFacturacion"), document)
            + element(QStringLiteral("RECAS_IdMotivoNoValida"), l.reasonCode)
            + element(QStringLiteral("RECAS_DescripcionMotivoNoValida"), l.reasonText);
        body += element(QStringLiteral("RECAS_DispensacionNoValida"), line);
    }
    return answer(QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes"), body);
}

// QM_TEST_DATA is a string literal joined at compile time; a missing file gives an empty array
// rather than a failure.
inline QByteArray readTestData(const QString &name)
{
    QFile file(QStringLiteral(QM_TEST_DATA "/dispensing/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A station in e-prescription mode with the dispensing workflow and a
// scripted service, on 15 March 2026.
struct DispensingFixture
{
    // The CIP that showPending scans to ask for the pending view.
    static constexpr const char16_t *kCip = u"GAMA550318512345";

    TempHome home;
    FakeUi ui;
    ScriptedService service;
    QHash<QString, QString> products;
    // Declared after service and products because its constructor captures references to both.
    DispensingRouter procedures;
    MemorySecretStore secrets;
    FakePrinters printers;
    // Takes home, ui, procedures, secrets and printers, all declared above it, so they are built
    // first.
    StationLogic logic;
    // A reference into the router, set only after the router has been attached to logic.
    DispensingProcedures &dispensing;

    // A new home, or the home a killed station left (a restart).
    explicit DispensingFixture(const QString &existingHome = QString())
        : home(existingHome.isEmpty() ? TempHome() : TempHome(existingHome))
        , procedures(service, products)
        , secrets(false)
        , logic(home.paths(), ui, procedures, secrets, printers)
        , dispensing((procedures.attach(logic), procedures.dispensing()))
    {
        // A fixed instant, 15 March 2026 at 10:30, so ages and dates in expected texts stay the
        // same; the destructor hands back a null QDateTime.
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        // Creation runs before the settings below, so they are written over whatever it sets.
        logic.create(QString());
        StationState &s = state();
        s.PharmacyCode = QStringLiteral("16000123");
        s.ServiceUser = QStringLiteral("farmacia123");
        s.ServicePassword = QStringLiteral("clave");
        s.StationMode = 1;
        s.control(Control::Frame5).visible = true;
    }
    ~DispensingFixture() { Clock::setFixed(QDateTime()); }

    StationState &state() { return logic.state(); }
    GridTable &grid1() { return state().Grid1; }
    QString cell(int row, int column) { return state().Grid1.text(row, column); }

    // The key code is the upper-case character and the text the character as given, so 'a' arrives
    // as key 65 with text "a".
    void key(QChar c) { logic.keyDown(int(c.toUpper().unicode()), QString(c)); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            key(c);
    }
    void enter() { logic.keyDown(Qt::Key_Return, QStringLiteral("\r")); }
    void escape() { logic.keyDown(Qt::Key_Escape, QStringLiteral("\x1b")); }
    void backspace() { logic.keyDown(Qt::Key_Backspace, QStringLiteral("\b")); }
    // Types the code and ends it with Enter, as a reader does.
    void scan(const QString &code)
    {
        type(code);
        enter();
    }

    // The patient typed in, and the pending view the service answers.
    void showPending(const QString &answerText)
    {
        // Operation 1 is the pending query, so its answer must be in place before the CIP is
        // scanned.
        service.answers[1] = answerText;
        scan(QString::fromUtf16(kCip));
    }
    void showPending(const QList<PendingLine> &lines, const QString &regime = QStringLiteral("REG_PACIENTE_1"))
    {
        showPending(pendingAnswer(lines, regime));
    }

    // Lists the numbers of the enabled toolbar buttons among 1 to 9.
    QList<int> enabledButtons() const
    {
        QList<int> enabled;
        for (int b = 1; b <= 9; ++b) {
            if (logic.state().Toolbar1[b].enabled)
                enabled.append(b);
        }
        return enabled;
    }

    // The hand-over file under the program directory; an empty array when it was never written.
    QByteArray handOverFile() const
    {
        QFile file(logic.paths().program(QStringLiteral("\\datos\\Dispensado.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
