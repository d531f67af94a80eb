/*
 * Writes a demo home into a temporary directory and reads the patient lines that its
 * LEEME-demo.txt advertises. It then runs one data row per patient against a fresh recas-sim
 * loaded with the demo's recas-sim.json. Each row queries pending dispensations with Option1.
 * Unless the note says the CIP is unknown or nothing is pending, it confirms every pending line
 * with Option4, substituting the first line when the note names a pack. It then checks refusals
 * against the note's wording. initTestCase must fill m_notes before the data function reads it.
 */
#include "DemoHome.h"
#include "SimHarness.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The demo home's notes promise a case per patient: each one is tried here
// against recas-sim on the demo's own data, as a pharmacist trying the demo
// would meet it.
class TestDemoCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyAdvertisedPatient_data();
    void everyAdvertisedPatient();

private:
    QTemporaryDir m_home;
    QString m_notes;
};

namespace {

struct Case
{
    QString cip;
    QString note;
};

// The patients' lines of LEEME-demo.txt: "  CIP  NAME - what to try".
QList<Case> advertisedCases(const QString &notes)
{
    QList<Case> cases;
    // A patient line is two spaces, a 16-character CIP (four letters, six digits, six letters or
    // digits), two more spaces, then the note. MultilineOption makes ^ and $ apply to each line,
    // so lines with other indentation are not cases.
    static const QRegularExpression line(
        QStringLiteral("^  ([A-Z]{4}[0-9]{6}[A-Z0-9]{6})  (.*)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(notes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        cases.append({ m.captured(1), m.captured(2) });
    }
    return cases;
}

// The pending lines of the last answer: CN, description and packs.
QList<QStringList> pendingLines(const StationState &s)
{
    QList<QStringList> lines;
    // Each RECAS_CNMedicamento row opens a new line, and later description and pack rows are added
    // to it in the order they appear. Rows before the first CN are dropped. For example, CN
    // 654321, a description and packs 2 give {"654321", description, "2"}. Unlike answerRows, this
    // loop reads the last row too.
    for (int r = 1; r < s.grid.rows(); ++r) {
        const QString element = s.grid.text(r, 0);
        if (element == u"RECAS_CNMedicamento")
            lines.append({ s.grid.text(r, 1) });
        else if (!lines.isEmpty() && (element == u"RECAS_DescripMedicamento" || element == u"RECAS_EnvasesDispensar"))
            lines.last().append(s.grid.text(r, 1));
    }
    return lines;
}

} // namespace

void TestDemoCases::initTestCase()
{
    QVERIFY(m_home.isValid());
    DemoHome demo(m_home.path());
    // An empty string from write means the demo home was written.
    QCOMPARE(demo.write(QDateTime::currentDateTime()), QString());
    QFile notes(m_home.filePath(QStringLiteral("LEEME-demo.txt")));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    m_notes = QString::fromUtf8(notes.readAll());
    // Requiring at least ten cases stops a regex that matches nothing from passing with zero data
    // rows.
    QVERIFY(advertisedCases(m_notes).size() >= 10);
}

void TestDemoCases::everyAdvertisedPatient_data()
{
    QTest::addColumn<QString>("cip");
    QTest::addColumn<QString>("note");
    for (const Case &c : advertisedCases(m_notes))
        QTest::newRow(qPrintable(c.cip)) << c.cip << c.note;
}

void TestDemoCases::everyAdvertisedPatient()
{
    QFETCH(QString, cip);
    QFETCH(QString, note);
    Simulator sim;
    QString why;
    QVERIFY2(sim.start({}, &why, m_home.filePath(QStringLiteral("recas-sim.json"))), qPrintable(why));
    // The demo's own pharmacy and credentials are used, so the demo data accepts the session.
    Station st(httpIni(sim.url()), DemoHome::pharmacyCode(), DemoHome::serviceUser(), DemoHome::servicePassword());
    StationState &s = st.state();
    s.CurrentCip = cip;
    st.recas.Option1();

    // A note saying the service does not know the patient expects exactly one "CIP inexistente"
    // alert and nothing more.
    if (note.contains(u"no conoce")) {
        QCOMPARE(st.ui().alerts.size(), 1);
        QVERIFY2(st.lastAlertTitle().contains(u"CIP inexistente"), qPrintable(st.lastAlertTitle()));
        return;
    }
    QVERIFY2(st.ui().alerts.isEmpty(), qPrintable(st.lastAlertTitle()));
    QCOMPARE(s.ResultIndex, 0);
    const QList<QStringList> pending = pendingLines(s);
    if (note.contains(u"sin dispensaciones pendientes")) {
        QVERIFY(pending.isEmpty());
        return;
    }
    QVERIFY(!pending.isEmpty());

    // The pack the note says to scan: "pase 712794 ... en lugar de 712786", or
    // "pase 703455" in place of the only prescription; otherwise the
    // prescribed packs themselves.
    const QRegularExpressionMatch scan = QRegularExpression(QStringLiteral("pase ([0-9]{6})")).match(note);
    const QString dispensed = scan.hasMatch() ? scan.captured(1) : QString();
    // One extra row is kept for header row 0, which stays untouched.
    s.Grid1.setRows(int(pending.size()) + 1);
    for (int r = 1; r <= pending.size(); ++r) {
        const QStringList &line = pending.at(r - 1);
        s.Grid1.setText(r, 0, line.value(0));
        s.Grid1.setText(r, 1, line.value(1));
        s.Grid1.setText(r, 2, line.value(2));
        // Columns 0–2 hold the prescribed CN, description and packs, and columns 3–5 hold what is
        // dispensed. Only the first line takes the scanned pack, with a substitution reason in
        // column 15.
        const bool substituted = r == 1 && !dispensed.isEmpty();
        s.Grid1.setText(r, 3, substituted ? dispensed : line.value(0));
        s.Grid1.setText(r, 4, line.value(1));
        s.Grid1.setText(r, 5, line.value(2));
        if (substituted)
            s.Grid1.setText(r, 15, QStringLiteral("SUSTITUCION_MOTIVO_001"));
    }
    // This queued answer is used when Option4 prompts. In the http test, an answer queued the same
    // way becomes BillingDocument.
    st.ui().masInfoAnswers.enqueue({ QStringLiteral("DEMO-1"), QString() });
    st.recas.Option4();
    QCOMPARE(s.ResultIndex, 0);
    QStringList refusals;
    // Only refusal descriptions are kept, so the check below counts refused lines.
    for (const QString &row : st.answerRows()) {
        if (row.startsWith(u"RECAS_DescripcionMotivoNoValida="))
            refusals.append(row);
    }
    // The note must describe a refusal that mentions substitution, in any letter case. Every other
    // case must come back with no refusal.
    if (note.contains(u"- rechazo:")) {
        // The case shows a refused substitution, and only that.
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals.first().contains(u"sustitu", Qt::CaseInsensitive), qPrintable(refusals.first()));
    } else {
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'\n')));
    }
}

QTEST_MAIN(TestDemoCases)
#include "tst_democases.moc"
