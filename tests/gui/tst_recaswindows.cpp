/*
 * Tests the dialog that sends a message to the prescriber, both on its own and through the
 * station's Ui call. It also tests the waiting frame shown while a slow local service answers a
 * pending-dispensations request. SlowService listens on a free local port and reads each request
 * up to the end of its headers. It answers once, after a set delay, with a fixed SOAP envelope.
 * The delay keeps the station waiting long enough for a timer in the test to look at the window in
 * the middle of the request. typeText sends each character as its own key event, so accented
 * letters reach the line edit as text.
 */
#include "TempHome.h"
#include "gui/QualdoMini.h"
#include "gui/ReMedico.h"
#include "gui/StationApp.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// Answers every request with a pending answer, after a pause.
class SlowService : public QObject
{
public:
    explicit SlowService(int delayMs) : m_delayMs(delayMs)
    {
        // Port 0 lets the system choose a free port; port() reports the one it chose once listen
        // has run.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // The loop drains every pending connection. Each socket is given the service as
            // parent, so it is destroyed with the service.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }

private:
    void read(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        // The request is complete for this purpose once the blank line that ends the HTTP headers
        // has arrived; any body is not looked at.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        // m_buffer and m_answered are shared by all sockets, so only the first complete request
        // gets an answer and later ones get none.
        if (end < 0 || m_answered)
            return;
        m_answered = true;
        // The socket is the timer's context, so the delayed answer is dropped if the socket is
        // destroyed before the delay runs out.
        QTimer::singleShot(m_delayMs, socket, [socket] {
            const QByteArray body
                = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope "
                  "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                  "<WS_RECAS_ConsultaDispensacionesPendientesResponse xmlns=\"urn:recas\"><XmlOutput>&lt;R&gt;"
                  "&lt;RECAS_CodigoResultado&gt;SESCAM_EXE_000&lt;/RECAS_CodigoResultado&gt;&lt;/R&gt;</XmlOutput>"
                  "</WS_RECAS_ConsultaDispensacionesPendientesResponse></soap:Body></soap:Envelope>";
            // Content-Length is counted from the body. The socket is then closed, as the
            // Connection: close header announces.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_buffer;
    bool m_answered = false;
    int m_delayMs;
};

// Types any text, accented letters included, as key presses on the widget.
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes with Key_unknown and its own text, so letters such as ñ or º arrive as
    // typed text with no key code to map.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestRecasWindows : public QObject
{
    Q_OBJECT

private slots:
    void reMedico_data();
    void reMedico();
    void reMedicoThroughTheStation();
    void waitingFrameWhileTheServiceAnswers();
};

void TestRecasWindows::reMedico_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("message");
    // An urgent row gives grade "1" and a row that is not urgent gives "0". Message and grade come
    // back only when the dialog was accepted.
    QTest::newRow("enter, urgent") << QStringLiteral("Revise la dosis") << true << QStringLiteral("enter") << true
                                   << QStringLiteral("1") << QStringLiteral("Revise la dosis");
    // The answer is folded: "Niño 2º" comes back as "Nino 2 ", with ñ turned into n and º into a
    // space.
    QTest::newRow("aceptar, folded") << QStringLiteral("Niño 2º") << false << QStringLiteral("aceptar") << true
                                     << QStringLiteral("0") << QStringLiteral("Nino 2 ");
    QTest::newRow("escape") << QStringLiteral("Revise") << true << QStringLiteral("escape") << false << QString()
                            << QString();
    QTest::newRow("cancelar") << QStringLiteral("Revise") << true << QStringLiteral("cancelar") << false << QString()
                              << QString();
    // Enter on an empty message neither closes nor accepts the dialog.
    QTest::newRow("enter on an empty message stays open") << QString() << true << QStringLiteral("enter") << false
                                                          << QString() << QString();
}

void TestRecasWindows::reMedico()
{
    QFETCH(QString, typed);
    QFETCH(bool, urgent);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    QFETCH(QString, grade);
    QFETCH(QString, message);

    ReMedico dialog(QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG"));
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("CN"))->text(), QStringLiteral("654321"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Nombre"))->text(), QStringLiteral("OMEPRAZOL PENSA 20 MG"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Alerta al médico"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Mensaje al médico:"));
    auto *text1 = dialog.findChild<QLineEdit *>(QStringLiteral("Text1"));
    typeText(text1, typed);
    dialog.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(urgent);

    if (how == u"enter")
        QTest::keyClick(text1, Qt::Key_Return);
    else if (how == u"escape")
        QTest::keyClick(text1, Qt::Key_Escape);
    else if (how == u"aceptar")
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    // The dialog should close every time except on Enter with nothing typed. For example, the
    // "escape" row expects it closed and not accepted.
    const bool closed = how != u"enter" || !typed.isEmpty();
    QCOMPARE(dialog.isVisible(), !closed);
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // answer() pairs the grade with the folded message, and both are empty when the dialog was
    // cancelled.
    QCOMPARE(dialog.answer().first, grade);
    QCOMPARE(dialog.answer().second, message);
}

void TestRecasWindows::reMedicoThroughTheStation()
{
    TempHome home;
    StationApp app(home.paths());
    app.logic().create(QString());
    app.window().show();
    QString seen;
    // A zero-length timer fires inside the modal loop that Ui::ReMedico runs, so by then the
    // dialog is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<ReMedico *>(QApplication::activeModalWidget());
        // If no ReMedico dialog is up, seen stays empty and the comparison below fails.
        if (!dialog)
            return;
        seen = dialog->findChild<QLabel *>(QStringLiteral("CN"))->text();
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("Llámeme"));
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("Text1")), Qt::Key_Return);
    });
    const DialogReply reply = app.logic().ui().ReMedico(QStringLiteral("611223"), QStringLiteral("SINTROM"));
    QCOMPARE(seen, QStringLiteral("611223"));
    // Check1 is never touched here, so the grade is "0", the same as the rows of the table test
    // that are not urgent.
    QCOMPARE(reply.first, QStringLiteral("0"));
    // The typed "Llámeme" comes back folded, without its accent.
    QCOMPARE(reply.second, QStringLiteral("Llameme"));
}

void TestRecasWindows::waitingFrameWhileTheServiceAnswers()
{
    TempHome home;
    // The 600 ms answer delay is longer than the 200 ms peek below, so the peek falls while the
    // station is still waiting.
    SlowService service(600);
    home.write(QStringLiteral("RecasClient.ini"),
               QStringLiteral("[service]\nurl=http://127.0.0.1:%1/\ntimeout=10\n").arg(service.port()).toUtf8());
    StationApp app(home.paths());
    StationLogic &logic = app.logic();
    logic.create(QString());
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    StationState &s = logic.state();
    // The request is built from these state fields: pharmacy, service credentials and the
    // patient's CIP.
    s.PharmacyCode = QStringLiteral("16000123");
    s.ServiceUser = QStringLiteral("farmacia123");
    s.ServicePassword = QStringLiteral("clave");
    s.CurrentCip = QStringLiteral("GAMA550318512345");

    bool esperaShown = false;
    bool conectaShown = false;
    QString esperaText;
    // Option1 blocks until the answer arrives. This timer runs during that wait and records
    // whether the espera frame and a ReConecta window are visible, and what the frame says.
    QTimer::singleShot(200, this, [&] {
        auto *espera = app.window().findChild<QWidget *>(QStringLiteral("espera"));
        esperaShown = espera && espera->isVisible();
        esperaText = app.window().findChild<QLabel *>(QStringLiteral("esperaTexto"))->text();
        const QWidgetList top = QApplication::topLevelWidgets();
        for (QWidget *w : top)
            conectaShown = conectaShown || (w->objectName() == u"ReConecta" && w->isVisible());
    });
    // Option1 returns only after the delayed answer. The checks after it see the state the wait
    // left behind.
    logic.procedures().Option1();

    QVERIFY(esperaShown);
    QCOMPARE(esperaText, QStringLiteral(" Espera respuesta del Sevicio de Salud de Castilla-La Mancha"));
    QVERIFY(conectaShown);
    // With the fixed answer from SlowService, the result code in the state ends at 0.
    QCOMPARE(s.ResultCode, 0);
    // Once the answer is in, neither the waiting frame nor the ReConecta window may still be
    // visible.
    QVERIFY(!app.window().findChild<QWidget *>(QStringLiteral("espera"))->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != u"ReConecta" || !w->isVisible());
}

QTEST_MAIN(TestRecasWindows)
#include "tst_recaswindows.moc"
