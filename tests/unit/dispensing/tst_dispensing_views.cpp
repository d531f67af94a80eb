/*
 * Checks how the prescription grid is filled and laid out for each view, and how the row handlers
 * and the annulment flow behave. Local helpers build the service's XML answers: performedAnswer
 * for the performed-dispensations consultation (operation 4), annulmentAnswer for the annulment
 * (operation 5), and numberedLines for long pending answers. Pending-view tests go through the
 * fixture's showPending and then read cells, column widths, lists, labels and enabled toolbar
 * buttons. The view-definition tests call ViewDefinition setters directly with a grid width. The
 * annulment tests need a pending view shown first, then F5 to reach view 4, then F6, with the
 * reason dialog answered from masInfoAnswers.
 */
#include "dispensing/ViewDefinition.h"
#include "DispensingFixture.h"

#include <QTest>

namespace {

// One line of a performed-dispensations answer. A non-empty dispensedCn marks it as substituted,
// which adds the reason id and the dispensed code and description; packs defaults to 1.
struct PerformedLine
{
    QString cn;
    QString description;
    QString document;
    int packs = 1;
    QString dispensedAt;
    QString dispensedCn;
    QString dispensedDescription;
};

// Wraps each line in RECAS_DispensacionRealizada, in this order: prescribed code, description,
// billing document and packs. Then come the reason (substituted lines only), the dispensing time,
// and last the dispensed code and description. Every substituted line gets SUSTITUCION_MOTIVO_001.
QString performedAnswer(const QList<PerformedLine> &lines)
{
    QString body;
    for (const PerformedLine &l : lines) {
        QString line = element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), l.cn)
            + element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), l.description)
            + element(QStringLiteral("RECAS_IdDocFacturacion"), l.document)
            + element(QStringLiteral("RECAS_EnvasesDispensados"), QString::number(l.packs));
        if (!l.dispensedCn.isEmpty())
            line += element(QStringLiteral("RECAS_IdMotivoSustitucion"), QStringLiteral("SUSTITUCION_MOTIVO_001"));
        line += element(QStringLiteral("RECAS_FechaHoraDispensacion"), l.dispensedAt);
        if (!l.dispensedCn.isEmpty()) {
            line += element(QStringLiteral("RECAS_CNMedicamentoDispensado"), l.dispensedCn)
                + element(QStringLiteral("RECAS_DescripMedicamentoDispensado"), l.dispensedDescription);
        }
        body += element(QStringLiteral("RECAS_DispensacionRealizada"), line);
    }
    return answer(QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas"), body);
}

// Two lines whose descriptions are out of alphabetical order, the second substituted with 2 packs;
// rows 1 and 2 of view 4 must match them as listed.
const QList<PerformedLine> kPerformed = {
    { QStringLiteral("712345"), QStringLiteral("OMEPRAZOL CINFA 20 MG"), QStringLiteral("F-0007"), 1,
        QStringLiteral("2026-03-02 10:15:00"), {}, {} },
    { QStringLiteral("611223"), QStringLiteral("ACFOL 5 MG"), QStringLiteral("F-0008"), 2,
        QStringLiteral("2026-03-09 12:00:00"), QStringLiteral("654321"), QStringLiteral("FOLICO GENERICO 5 MG") },
};

QString annulmentAnswer(const QString &refusedCode = QString())
{
    QString body;
    if (!refusedCode.isEmpty()) {
        body = element(QStringLiteral("RECAS_AnulacionNoValida"),
            element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), QStringLiteral("712345"))
                + element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), QStringLiteral("OMEPRAZOL CINFA 20 MG"))
                + element(QStringLiteral("RECAS_EnvasesDispensadosAnular"), QStringLiteral("1"))
                + element(QStringLiteral("RECAS_IdDocFacturacion"), QStringLiteral("F-0007"))
                + element(QStringLiteral("RECAS_IdMotivoAnulacion"), QStringLiteral("ANULACION_MOTIVO_001"))
                + element(QStringLiteral("RECAS_MotivoAnulacion"), QStringLiteral("Devolucion del medicamento"))
                + element(QStringLiteral("RECAS_IdModivoNoAnulacion"), refusedCode)
                + element(QStringLiteral("RECAS_MotivoNoAnulacion"), QStringLiteral("Dispensacion inexistente"))
                + element(QStringLiteral("RECAS_FechaHoraDispensacion"), QStringLiteral("2026-03-02 10:15:00")));
    }
    return answer(QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas"), body);
}

// Builds count lines from the last to the first. Each has code 600000 + i and "PRODUCTO" with i
// zero-padded to three digits, so i = 7 gives 600007 and "PRODUCTO 007". Because the input is
// descending, row 1 shows at once whether the view sorted by description.
QList<PendingLine> numberedLines(int count)
{
    QList<PendingLine> lines;
    for (int i = count; i >= 1; --i)
        lines.append({ QString::number(600000 + i), QStringLiteral("PRODUCTO %1").arg(i, 3, 10, QLatin1Char('0')) });
    return lines;
}

} // namespace

// The views of the prescription grid: the pending view and its ordering, the
// row handlers, the other four views and the annulment that starts in view 4.
class TestDispensingViews : public QObject
{
    Q_OBJECT

private slots:
    void pendingLinesInDescriptionOrder();
    void pendingLineWithoutOrWithTwoDescriptions();
    void columnWidthsFollowTheGrid_data();
    void columnWidthsFollowTheGrid();
    void regimePicture_data();
    void regimePicture();
    void instructionsOnlyInInformation();
    void rowChangeWhileBusyDoesNothing();
    void manyLinesAreNotOrdered_data();
    void manyLinesAreNotOrdered();
    void emptyAnswerShowsHeaderOnly();

    void viewColumnSets_data();
    void viewColumnSets();
    void unnamedHeadersKeepThePreviousView();
    void performedViewInAnswerOrder();
    void annulmentOfTheSelectedLine_data();
    void annulmentOfTheSelectedLine();
    void annulmentRefused();
    void annulmentWithoutReasonSendsNothing();
};

void TestDispensingViews::pendingLinesInDescriptionOrder()
{
    DispensingFixture f;
    f.state().NotePrinter = QStringLiteral("Nota");
    f.showPending(QString::fromUtf8(readTestData(QStringLiteral("pending-order.xml"))));
    StationState &s = f.state();

    QCOMPARE(s.OperationNumber, 1);
    // The header at row 0 plus the five lines, sorted by description.
    QCOMPARE(f.grid1().rows(), 6);
    const QStringList codes = { QStringLiteral("600001"), QStringLiteral("712345"), QStringLiteral("712345"),
        QStringLiteral("654321"), QStringLiteral("698765") };
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(f.cell(r, 0), codes.at(r - 1));
    // One description twice: the service's order breaks the tie.
    QCOMPARE(f.cell(2, 8), QStringLiteral("1 cada 8 horas"));
    QCOMPARE(f.cell(3, 8), QStringLiteral("si dolor"));
    QCOMPARE(f.cell(4, 2), QStringLiteral("2"));
    QCOMPARE(f.cell(4, 6), QStringLiteral("LARGA DURACION"));
    // Row 1 has nothing dispensed yet: no dispensed code (column 3), packs (column 5) or billing
    // document (column 7).
    QVERIFY(f.cell(1, 3).isEmpty() && f.cell(1, 5).isEmpty() && f.cell(1, 7).isEmpty());
    QCOMPARE(f.cell(0, 1), QStringLiteral("Descripción"));
    QCOMPARE(f.cell(0, 5), QStringLiteral("Und. Dispensadas"));

    // List3 is a blank entry followed by each row's code in grid order, so a List3 index equals
    // its grid row.
    QCOMPARE(s.List3.items(), QStringList { QString() } + codes);
    QCOMPARE(s.List1.count(), 6);
    QCOMPARE(s.List1.item(1), QStringLiteral("AMOXICILINA NORMON 500 MG 24 CAPSULAS   003"));
    QCOMPARE(s.List1.item(3), QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS  004"));
    // "Prescripción" keeps the answer's order.
    QCOMPARE(s.List2[1].items(),
        (QStringList { QStringLiteral("654321 OMEPRAZOL PENSA 20 MG 28 CAPSULAS"),
            QStringLiteral("712345 IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"),
            QStringLiteral("600001 AMOXICILINA NORMON 500 MG 24 CAPSULAS"),
            QStringLiteral("712345 IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"),
            QStringLiteral("698765 PARACETAMOL KERN 1 G 40 COMPRIMIDOS") }));
    QCOMPARE(s.List2[2].count(), 0);

    // veo names the view; veo2 stays empty here, while view 4 shows its date range there.
    QCOMPARE(s.control(Control::veo).text, QStringLiteral("Dispensaciones Pendientes"));
    QCOMPARE(s.control(Control::veo2).text, QString());
    QCOMPARE(s.control(Control::CIPX).text, QStringLiteral("GAMA550318512345    HOMBRE DE 71 AÑOS"));
    QCOMPARE(f.dispensing.views().PatientRegime(), QStringLiteral("REG_PACIENTE_2"));
    QCOMPARE(s.Grid1.row(), 1);
    QCOMPARE(s.RememberedRow, 1);
    QCOMPARE(s.SSTab1, 0);
    // F9 needs a selected line: line 1 is selected once the view is up.
    QCOMPARE(f.enabledButtons(), (QList<int> { 1, 2, 5, 7, 9 }));
}

void TestDispensingViews::pendingLineWithoutOrWithTwoDescriptions()
{
    DispensingFixture f;
    QString answerText = pendingAnswer({ { QStringLiteral("600003"), QStringLiteral("CCC") },
        { QStringLiteral("600002"), QStringLiteral("BBB"), 2 }, { QStringLiteral("600001"), QStringLiteral("AAA") } });
    // The second line loses its description; the third gets a second one.
    answerText.replace(element(QStringLiteral("RECAS_DescripMedicamento"), QStringLiteral("BBB")), QString());
    answerText.replace(element(QStringLiteral("RECAS_DescripMedicamento"), QStringLiteral("AAA")),
        element(QStringLiteral("RECAS_DescripMedicamento"), QStringLiteral("AAA"))
            + element(QStringLiteral("RECAS_DescripMedicamento"), QStringLiteral("DDD")));
    // The expected order follows the shown description. The empty one of 600002 comes first, then
    // CCC, then DDD, because 600001 shows its second description.
    f.showPending(answerText);

    // Every line once, each with its own cells, ordered by what it shows.
    QCOMPARE(f.grid1().rows(), 4);
    QCOMPARE(f.cell(1, 0), QStringLiteral("600002"));
    QCOMPARE(f.cell(1, 1), QString());
    // 600002 keeps its 2 prescribed packs although its description is gone.
    QCOMPARE(f.cell(1, 2), QStringLiteral("2"));
    QCOMPARE(f.cell(2, 0), QStringLiteral("600003"));
    QCOMPARE(f.cell(2, 1), QStringLiteral("CCC"));
    QCOMPARE(f.cell(3, 0), QStringLiteral("600001"));
    QCOMPARE(f.cell(3, 1), QStringLiteral("DDD"));
    QCOMPARE(f.state().List3.items(),
        (QStringList { QString(), QStringLiteral("600002"), QStringLiteral("600003"), QStringLiteral("600001") }));
}

// Sixteen widths per row. Columns 0, 3, 8 and 10 to 15 keep their widths at any grid width, while
// the others scale. At 9300 the scale is (9300 - 1401) / 7899 = 1, which gives the nominal set.
void TestDispensingViews::columnWidthsFollowTheGrid_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("nominal width") << 9300
                                   << QList<int> { 700, 2800, 500, 700, 1765, 500, 700, 700, 2, 700, 1, 200, 1, 1, 1,
                                          1 };
    // s = (17199 - 1401) / 7899 = 2: the fixed columns stay, the others double.
    QTest::newRow("twice as wide") << 17199
                                   << QList<int> { 700, 5600, 1000, 700, 3530, 1000, 1400, 1400, 2, 1400, 1, 200, 1, 1,
                                          1, 1 };
    // s = 1.50006: each scaled width to the nearest twip.
    QTest::newRow("one and a half") << 13250
                                    << QList<int> { 700, 4200, 750, 700, 2648, 750, 1050, 1050, 2, 1050, 1, 200, 1, 1,
                                           1, 1 };
}

void TestDispensingViews::columnWidthsFollowTheGrid()
{
    QFETCH(int, gridWidth);
    QFETCH(QList<int>, widths);
    DispensingFixture f;
    // Set before showPending, so the pending view is laid out at this width.
    f.state().Grid1Width = gridWidth;
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("IBUPROFENO") } });
    for (int c = 0; c < 16; ++c)
        QCOMPARE(f.grid1().columnWidth(c), widths.at(c));
}

// REG_PACIENTE_1 and REG_PACIENTE_2 map to the two pictures; REG_PACIENTE_3 and no regime map to
// none.
void TestDispensingViews::regimePicture_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<QString>("picture");
    QTest::newRow("activo") << QStringLiteral("REG_PACIENTE_1") << QStringLiteral("Image1(0)");
    QTest::newRow("pensionista") << QStringLiteral("REG_PACIENTE_2") << QStringLiteral("Image1(1)");
    QTest::newRow("otros") << QStringLiteral("REG_PACIENTE_3") << QString();
    QTest::newRow("none") << QString() << QString();
}

void TestDispensingViews::regimePicture()
{
    QFETCH(QString, regime);
    QFETCH(QString, picture);
    DispensingFixture f;
    // A patient with a picture first: the next one must not keep it.
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("IBUPROFENO") } }, QStringLiteral("REG_PACIENTE_2"));
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("IBUPROFENO") } }, regime);
    QCOMPARE(f.state().control(Control::Image2).text, picture);
    // PatientRegime keeps the second answer's code, including an empty one.
    QCOMPARE(f.dispensing.views().PatientRegime(), regime);
}

void TestDispensingViews::instructionsOnlyInInformation()
{
    DispensingFixture f;
    f.showPending(QString::fromUtf8(readTestData(QStringLiteral("pending-order.xml"))));
    StationState &s = f.state();
    // Hidden in the grid (width 2), listed in "&Información".
    QCOMPARE(f.grid1().columnWidth(8), 2);
    // Label5_0 lists the 12 header names one per line, and Label5_1 lists the selected row's
    // values in the same positions, so index 8 is the instructions.
    const QStringList headers = s.control(Control::Label5_0).text.split(u'\n');
    QCOMPARE(headers,
        (QStringList { QStringLiteral("C.N."), QStringLiteral("Descripción"), QStringLiteral("Unid. Recetadas"),
            QStringLiteral("Dispensado"), QStringLiteral("Descripción"), QStringLiteral("Und. Dispensadas"),
            QStringLiteral("Tipo"), QStringLiteral("DocFact"), QStringLiteral("Instrucciones"),
            QStringLiteral("MotSust"), QString(), QString() }));
    QStringList values = s.control(Control::Label5_1).text.split(u'\n');
    QCOMPARE(values.at(0), QStringLiteral("600001"));
    QCOMPARE(values.at(8), QStringLiteral("1 cada 8 horas durante 7 dias"));

    // Moving to row 3, the second 712345 line, refreshes the values and records the row in
    // RememberedRow.
    s.Grid1.setRow(3);
    f.procedures.Grid1RowColChange();
    values = s.control(Control::Label5_1).text.split(u'\n');
    QCOMPARE(values.at(0), QStringLiteral("712345"));
    QCOMPARE(values.at(8), QStringLiteral("si dolor"));
    QCOMPARE(s.RememberedRow, 3);
}

void TestDispensingViews::rowChangeWhileBusyDoesNothing()
{
    DispensingFixture f;
    f.showPending(QString::fromUtf8(readTestData(QStringLiteral("pending-order.xml"))));
    StationState &s = f.state();
    const QString before = s.control(Control::Label5_1).text;
    // With SSTab1 at 1 the handler must change nothing, and the RememberedRow sentinel of 999
    // would expose any write.
    s.SSTab1 = 1;
    s.RememberedRow = 999;
    s.Grid1.setRow(4);
    f.procedures.Grid1RowColChange();
    QCOMPARE(s.control(Control::Label5_1).text, before);
    QCOMPARE(s.SSTab1, 1);
    QCOMPARE(s.RememberedRow, 999);
}

// The ordering stops at 150 lines: 149 are sorted, 150 are shown in answer order.
void TestDispensingViews::manyLinesAreNotOrdered_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("ordered");
    QTest::newRow("149 lines") << 149 << true;
    QTest::newRow("150 lines") << 150 << false;
}

void TestDispensingViews::manyLinesAreNotOrdered()
{
    QFETCH(int, lines);
    QFETCH(bool, ordered);
    DispensingFixture f;
    // The answer lists the lines from the last description to the first.
    f.showPending(numberedLines(lines));
    QCOMPARE(f.grid1().rows(), lines + 1);
    QCOMPARE(f.cell(1, 1), ordered ? QStringLiteral("PRODUCTO 001") : QStringLiteral("PRODUCTO %1").arg(lines));
    // An unsorted view leaves List3 with only its blank entry.
    QCOMPARE(f.state().List3.count(), ordered ? lines + 1 : 1);

    // Without the code list no pack can be matched.
    f.scan(QStringLiteral("600001"));
    // When ordered, 600001 is row 1 and takes the pack. When not, it is the last row and stays
    // empty. The entry buffer is cleared either way.
    QCOMPARE(f.cell(ordered ? 1 : lines, 5), ordered ? QStringLiteral("1") : QString());
    QCOMPARE(f.state().EntryBuffer, QString());
}

void TestDispensingViews::emptyAnswerShowsHeaderOnly()
{
    DispensingFixture f;
    f.showPending(QList<PendingLine> {});
    StationState &s = f.state();
    // Only the header row, with row 0 current and no values, while the header names are still
    // listed; F9 stays off with no line to act on.
    QCOMPARE(s.Grid1.rows(), 1);
    QCOMPARE(s.Grid1.row(), 0);
    QVERIFY(s.control(Control::Label5_1).text.isEmpty());
    QVERIFY(s.control(Control::Label5_0).text.startsWith(QStringLiteral("C.N.\n")));
    QCOMPARE(s.List3.items(), QStringList { QString() });
    QVERIFY(!s.Toolbar1[9].enabled);
}

void TestDispensingViews::viewColumnSets_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("headers");
    // Each at the width where its scale is 1.
    QTest::newRow("3 confirmation result")
        << 3 << 8820 << QList<int> { 700, 2600, 1, 700, 1700, 500, 1, 700, 1, 2, 1, 1, 2, 1700, 1, 1 }
        << QStringList { QStringLiteral("C.N."), QStringLiteral("Descripción"), QStringLiteral("Unid"),
               QStringLiteral("Sust.por:"), QStringLiteral("Descripción"), QStringLiteral("Und"),
               QStringLiteral("Tipo"), QStringLiteral("DocFact"), QStringLiteral("Instrucciones"),
               QStringLiteral("MotSust"), QStringLiteral("Fecha y Hora"), QString(), QStringLiteral("NoVálida"),
               QStringLiteral("Motivo"), QString(), QString() };
    QTest::newRow("4 performed dispensations")
        << 4 << 9300 << QList<int> { 700, 2600, 1, 700, 1985, 500, 1, 700, 1, 700, 1615, 200, 1, 1, 1, 1 }
        << QStringList { QStringLiteral("C.N."), QStringLiteral("Descripción"), QStringLiteral("Unid"),
               QStringLiteral("Sust.por:"), QStringLiteral("Descripción"), QStringLiteral("Und"),
               QStringLiteral("Tipo"), QStringLiteral("DocFact"), QStringLiteral("Instrucciones"),
               QStringLiteral("MotSust"), QStringLiteral("Fecha y Hora"), QString(), QString(), QString(), QString(),
               QString() };
    QTest::newRow("5 annulment result")
        << 5 << 8820 << QList<int> { 700, 2600, 700, 1, 1, 1, 1, 700, 2, 1000, 2, 1500, 2, 1615, 1, 1 }
        << QStringList { QStringLiteral("C.N."), QStringLiteral("Descripción"), QStringLiteral("Unid"), QString(),
               QString(), QString(), QString(), QStringLiteral("DocFact"), QStringLiteral("IdMotAnu"),
               QStringLiteral("MotAnulacion"), QStringLiteral("IdMotNoAnu"), QStringLiteral("MotNoAnulacion"),
               QStringLiteral("Fecha y Hora"), QString(), QString(), QString() };
    QTest::newRow("6 annulments") << 6 << 9300
                                  << QList<int> { 700, 2300, 1, 700, 1635, 500, 700, 700, 700, 1, 1625, 2, 200, 1, 1,
                                         1 }
                                  << QStringList { QStringLiteral("C.N."), QStringLiteral("Descripción"), QString(),
                                         QStringLiteral("Sust.por:"), QStringLiteral("Descripción"),
                                         QStringLiteral("Unid"), QStringLiteral("MotSust"), QStringLiteral("DocFact"),
                                         QStringLiteral("MotAnul"), QStringLiteral("MA"), QStringLiteral("F/Anula"),
                                         QStringLiteral("F/Dispen"), QString(), QString(), QString(), QString() };
}

void TestDispensingViews::viewColumnSets()
{
    QFETCH(int, view);
    QFETCH(int, gridWidth);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, headers);
    // ViewDefinition is used alone, with no fixture; any view number other than 3, 4 or 5 falls to
    // setAnnulments, which the data uses as 6.
    ViewDefinition d;
    switch (view) {
    case 3:
        d.setConfirmationResult(gridWidth);
        break;
    case 4:
        d.setPerformed(gridWidth);
        break;
    case 5:
        d.setAnnulmentResult(gridWidth);
        break;
    default:
        d.setAnnulments(gridWidth);
        break;
    }
    // Each of the four setters leaves SortColumn at 99.
    QCOMPARE(d.SortColumn, 99);
    for (int c = 0; c < 16; ++c) {
        QCOMPARE(d.ColumnWidths[size_t(c)], widths.at(c));
        QCOMPARE(d.ColumnHeaders[size_t(c)], headers.at(c));
    }
}

void TestDispensingViews::unnamedHeadersKeepThePreviousView()
{
    ViewDefinition d;
    d.setConfirmationResult(8820);
    d.setPending(9300);
    // The pending view names no header for columns 12 to 14: hidden, as they were.
    QCOMPARE(d.ColumnHeaders[12], QStringLiteral("NoVálida"));
    QCOMPARE(d.ColumnHeaders[13], QStringLiteral("Motivo"));
    QCOMPARE(d.ColumnWidths[13], 1);
    // LastField is 4 after setPending and 10 after setAnnulments. setAnnulments does not name
    // column 13 either: over the earlier layouts it keeps "Motivo", while on a fresh definition in
    // viewColumnSets it is empty.
    QCOMPARE(d.LastField, 4);
    d.setAnnulments(9300);
    QCOMPARE(d.LastField, 10);
    QCOMPARE(d.ColumnHeaders[13], QStringLiteral("Motivo"));
}

void TestDispensingViews::performedViewInAnswerOrder()
{
    DispensingFixture f;
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("OMEPRAZOL CINFA 20 MG") } });
    // Descriptions out of order: the view keeps the service's order.
    f.service.answers[4] = performedAnswer(kPerformed);
    // F5 requests operation 4 and shows view 4 from its answer.
    f.logic.keyDown(Qt::Key_F5, QString());
    StationState &s = f.state();
    QCOMPARE(s.OperationNumber, 4);
    QCOMPARE(s.Grid1.rows(), 3);
    QCOMPARE(f.cell(1, 0), QStringLiteral("712345"));
    QCOMPARE(f.cell(1, 7), QStringLiteral("F-0007"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    QCOMPARE(f.cell(1, 10), QStringLiteral("2026-03-02 10:15:00"));
    // Dispensed without substitution: nothing under "Sust.por:".
    QCOMPARE(f.cell(1, 3), QString());
    QCOMPARE(f.cell(2, 0), QStringLiteral("611223"));
    QCOMPARE(f.cell(2, 3), QStringLiteral("654321"));
    QCOMPARE(f.cell(2, 4), QStringLiteral("FOLICO GENERICO 5 MG"));
    QCOMPARE(f.cell(2, 9), QStringLiteral("SUSTITUCION_MOTIVO_001"));
    // View 4 fills no codes into List3, only the blank entry.
    QCOMPARE(s.List3.items(), QStringList { QString() });
    QCOMPARE(s.control(Control::veo).text, QStringLiteral("Consulta Dispensaciones"));
    QCOMPARE(s.control(Control::veo2).text, QStringLiteral("Del 2026-02-15 al 2026-03-15"));
    // F6 is there before any line is chosen, for line 1.
    QCOMPARE(s.Grid1.row(), 1);
    QCOMPARE(f.enabledButtons(), (QList<int> { 1, 5, 6, 7 }));

    // A pack is not taken in this view.
    f.scan(QStringLiteral("712345"));
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("No Admite Medicamentos"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
}

// Row 1 is the selection F5 leaves. Row 2 is the substituted line, whose request nests the
// dispensed code, description and reason between the description and the packs to annul.
void TestDispensingViews::annulmentOfTheSelectedLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("line");
    QTest::newRow("row 1 as shown")
        << 1
        << QStringLiteral("<RECAS_CNMedicamentoPrescrito>712345</RECAS_CNMedicamentoPrescrito>"
                          "<RECAS_DescripMedicamentoPrescrito>OMEPRAZOL CINFA 20 MG</RECAS_DescripMedicamentoPrescrito>"
                          "<RECAS_EnvasesDispensadosAnular>1</RECAS_EnvasesDispensadosAnular>"
                          "<RECAS_IdDocFacturacion>F-0007</RECAS_IdDocFacturacion>"
                          "<RECAS_FechaHoraDispensacion>2026-03-02 10:15:00</RECAS_FechaHoraDispensacion>");
    QTest::newRow("a substituted row chosen")
        << 2
        << QStringLiteral("<RECAS_CNMedicamentoPrescrito>611223</RECAS_CNMedicamentoPrescrito>"
                          "<RECAS_DescripMedicamentoPrescrito>ACFOL 5 MG</RECAS_DescripMedicamentoPrescrito>"
                          "<RECAS_MedicamentoDispensado><RECAS_CNMedicamentoDispensado>654321"
                          "</RECAS_CNMedicamentoDispensado><RECAS_DescripMedicamentoDispensado>FOLICO GENERICO 5 MG"
                          "</RECAS_DescripMedicamentoDispensado><RECAS_IdMotivoSustitucion>SUSTITUCION_MOTIVO_001"
                          "</RECAS_IdMotivoSustitucion></RECAS_MedicamentoDispensado>"
                          "<RECAS_EnvasesDispensadosAnular>2</RECAS_EnvasesDispensadosAnular>"
                          "<RECAS_IdDocFacturacion>F-0008</RECAS_IdDocFacturacion>"
                          "<RECAS_FechaHoraDispensacion>2026-03-09 12:00:00</RECAS_FechaHoraDispensacion>");
}

void TestDispensingViews::annulmentOfTheSelectedLine()
{
    QFETCH(int, row);
    QFETCH(QString, line);
    DispensingFixture f;
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("OMEPRAZOL CINFA 20 MG") } });
    f.service.answers[4] = performedAnswer(kPerformed);
    f.logic.keyDown(Qt::Key_F5, QString());
    StationState &s = f.state();
    // Row 1 needs no click; for another row the test runs both grid handlers, row change then
    // selection change.
    if (row != 1) {
        s.Grid1.setRow(row);
        f.procedures.Grid1RowColChange();
        f.procedures.Grid1SelChange();
    }

    f.service.answers[5] = annulmentAnswer();
    // The reason dialog's answer gives an id and a text, and both are copied into the request.
    f.ui.masInfoAnswers.enqueue(
        { QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento") });
    f.logic.keyDown(Qt::Key_F6, QString());
    // F6 opens exactly one dialog, in mode 2, and the request follows it.
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.ui.masInfoCalls.first().mode, 2);
    QCOMPARE(f.service.lastRequest(5),
        QStringLiteral("<WS_RECAS_AnularDispensacionesRealizadas><RECAS_CodigoFarmacia>16000123"
                       "</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente>"
                       "<RECAS_DispensacionAnular>")
            + line
            + QStringLiteral("<RECAS_IdMotivoAnulacion>ANULACION_MOTIVO_001</RECAS_IdMotivoAnulacion>"
                             "<RECAS_MotivoAnulacion>Devolucion del medicamento</RECAS_MotivoAnulacion>"
                             "</RECAS_DispensacionAnular></WS_RECAS_AnularDispensacionesRealizadas>"));

    // Accepted: the performed dispensations come back, on the same line.
    QCOMPARE(f.state().control(Control::Incid).text, QStringLiteral("SIN INCIDENCIAS"));
    // After acceptance operation 4 is requested a second time, the view is back to 4, and the row
    // selected before F6 is still selected with its values in Label5_1.
    QCOMPARE(f.service.count(4), 2);
    QCOMPARE(s.OperationNumber, 4);
    QCOMPARE(s.Grid1.row(), row);
    QCOMPARE(s.control(Control::Label5_1).text.section(u'\n', 0, 0), f.cell(row, 0));
    QVERIFY(s.Toolbar1[6].enabled);
    QVERIFY(f.ui.alerts.isEmpty());
}

void TestDispensingViews::annulmentRefused()
{
    DispensingFixture f;
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("OMEPRAZOL CINFA 20 MG") } });
    f.service.answers[4] = performedAnswer(kPerformed);
    f.logic.keyDown(Qt::Key_F5, QString());
    f.service.answers[5] = annulmentAnswer(QStringLiteral("ANU_NOVALIDA_002"));
    f.ui.masInfoAnswers.enqueue(
        { QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento") });
    f.logic.keyDown(Qt::Key_F6, QString());

    StationState &s = f.state();
    QCOMPARE(f.ui.alerts.size(), 1);
    // The alert takes the refused line's code and description as its title, the refusal id in
    // place of sustituye and the refusal text as its message.
    const FakeUi::Alert a = f.ui.alerts.first();
    QCOMPARE(a.alerta, QStringLiteral("Anulación Rechazada"));
    QCOMPARE(a.titulo, QStringLiteral("712345\nOMEPRAZOL CINFA 20 MG"));
    QCOMPARE(a.sustituye, QStringLiteral("ANU_NOVALIDA_002"));
    QCOMPARE(a.mensaje, QStringLiteral("Dispensacion inexistente"));
    QCOMPARE(s.control(Control::Incid).text, QStringLiteral("ANULACION RECHAZADA"));
    // The refusal moves to tab 2, where Grid2 lists the refused line under a header row with its
    // reason in column 11; the view stays at operation 5.
    QCOMPARE(s.SSTab1, 2);
    QCOMPARE(s.Grid2.rows(), 2);
    QCOMPARE(s.Grid2.text(1, 11), QStringLiteral("Dispensacion inexistente"));
    // No consultation follows a refusal.
    QCOMPARE(f.service.count(4), 1);
    QCOMPARE(s.OperationNumber, 5);
}

void TestDispensingViews::annulmentWithoutReasonSendsNothing()
{
    DispensingFixture f;
    f.showPending({ { QStringLiteral("712345"), QStringLiteral("OMEPRAZOL CINFA 20 MG") } });
    f.service.answers[4] = performedAnswer(kPerformed);
    f.logic.keyDown(Qt::Key_F5, QString());
    // Nothing is queued for the reason dialog, so F6 opens it once and sends no operation 5, and
    // the view stays at 4.
    f.logic.keyDown(Qt::Key_F6, QString());
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.service.count(5), 0);
    QCOMPARE(f.state().OperationNumber, 4);
}

QTEST_GUILESS_MAIN(TestDispensingViews)
#include "tst_dispensing_views.moc"
