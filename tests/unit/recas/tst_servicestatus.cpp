/*
 * Checks how ServiceStatus sums up the station's log of service exchanges. fromLog takes the raw
 * log bytes and whether the service is configured; text renders the state against a given day;
 * failedRequest holds the request of the last failed exchange while failing. read does the same
 * from a file path, taking only the end of a long log.
 */
#include "core/TextCodec.h"
#include "recas/ServiceStatus.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// One exchange as the station logs it: a blank line, date and time, the
// request, a blank line, and the answer or the error.
QByteArray exchange(const QString &dateTime, const QString &request, const QString &result)
{
    // Records are written in Windows-1252 with CRLF breaks, date and time run together without a
    // separator, and the result follows a blank line.
    return TextCodec::toCp1252(QStringLiteral("\r\n") + dateTime + QStringLiteral("\r\n") + request
        + QStringLiteral("\r\n\r\n") + result + QStringLiteral("\r\n"));
}

const QString kAnswer = QStringLiteral("<R><RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado></R>");
const QString kNoService = QStringLiteral("Error -3 Servicio Web no disponible o sin conexión");
const QDate kToday(2026, 3, 31);

} // namespace

class TestServiceStatus : public QObject
{
    Q_OBJECT

private slots:
    void stateFromTheLog_data();
    void stateFromTheLog();
    void readsTheTailOfALongLog();
};

// Each row gives a log, whether the service is configured, the expected sentence for kToday and
// the request of the last failure, empty when not failing.
void TestServiceStatus::stateFromTheLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failedRequest");

    const QByteArray ok1 = exchange(QStringLiteral("31/03/202609:05:10"), QStringLiteral("<a/>"), kAnswer);
    const QByteArray fail1 = exchange(QStringLiteral("31/03/202610:15:00"), QStringLiteral("<b/>"), kNoService);
    const QByteArray fail2 = exchange(QStringLiteral("31/03/202610:20:30"), QStringLiteral("<c>x</c>"),
        QStringLiteral("Error -2 Error cargando el certificado"));
    const QByteArray ok2 = exchange(QStringLiteral("31/03/202611:00:00"), QStringLiteral("<d/>"), kAnswer);

    QTest::newRow("not configured, whatever the log says") << fail1 << false << "Receta electrónica: sin configurar"
                                                           << "";
    QTest::newRow("configured, nothing exchanged yet") << QByteArray() << true << "Receta electrónica: preparada"
                                                       << "";
    QTest::newRow("last exchange answered") << ok1 << true << "Receta electrónica: última consulta correcta a las 09:05"
                                            << "";
    // After an answer and two failures, the time is that of the first failure after the answer,
    // the reason is the last error with its "Error -2" prefix removed, and the failed request is
    // the last one.
    QTest::newRow("failing since the first of the last failures, with the last error")
        << ok1 + fail1 + fail2 << true << "Receta electrónica: falla desde las 10:15 (Error cargando el certificado)"
        << "<c>x</c>";
    QTest::newRow("an answer after failures")
        << fail1 + fail2 + ok2 << true << "Receta electrónica: última consulta correcta a las 11:00"
        << "";
    // Any answer counts as correct, whatever result code it carries.
    QTest::newRow("a service answer with a refusal code is still an answer")
        << fail1
            + exchange(QStringLiteral("31/03/202610:40:00"), QStringLiteral("<e/>"),
                QStringLiteral("<R><RECAS_CodigoResultado>CCFCAM_USR_001</RECAS_CodigoResultado></R>"))
        << true << "Receta electrónica: última consulta correcta a las 10:40"
        << "";
    // The final record has no result, so it is ignored and the state rests on the earlier failure.
    QTest::newRow("a record cut short by a stop is skipped")
        << ok1 + fail1 + QByteArray("\r\n31/03/202612:00:00\r\n<f/") << true
        << "Receta electrónica: falla desde las 10:15 (Servicio Web no disponible o sin conexión)"
        << "<b/>";
    // Times are shown to the minute; a day other than kToday adds its date.
    QTest::newRow("another day names the date")
        << exchange(QStringLiteral("30/03/202618:45:59"), QStringLiteral("<a/>"), kAnswer) << true
        << "Receta electrónica: última consulta correcta el 30/03/2026 a las 18:45"
        << "";
    QTest::newRow("failing since another day")
        << exchange(QStringLiteral("30/03/202618:45:59"), QStringLiteral("<a/>"), kNoService) << true
        << "Receta electrónica: falla desde el 30/03/2026 a las 18:45 (Servicio Web no disponible o sin conexión)"
        << "<a/>";
    // An error with nothing after its code shows the code alone.
    QTest::newRow("a failure without its text")
        << exchange(QStringLiteral("31/03/202608:00:00"), QStringLiteral("<a/>"), QStringLiteral("Error -7 ")) << true
        << "Receta electrónica: falla desde las 08:00 (Error -7)"
        << "<a/>";
}

void TestServiceStatus::stateFromTheLog()
{
    QFETCH(QByteArray, log);
    QFETCH(bool, configured);
    QFETCH(QString, text);
    QFETCH(QString, failedRequest);
    const ServiceStatus status = ServiceStatus::fromLog(log, configured);
    QCOMPARE(status.text(kToday), text);
    QCOMPARE(status.failedRequest, failedRequest);
}

void TestServiceStatus::readsTheTailOfALongLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RSeslog.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Months of answers, then today's failure: only the end is read, and a
    // record cut by where the reading starts is not taken for a whole one.
    const QByteArray old = exchange(QStringLiteral("01/01/202600:00:00"), QString(300, u'r'), kAnswer);
    // Each old record is 396 bytes in Windows-1252 (2+18+2+300+4+68+2), so 4000 of them make
    // 1,584,000 bytes, enough to pass the size check below.
    for (int i = 0; i < 4000; ++i)
        file.write(old);
    file.write(exchange(QStringLiteral("31/03/202610:15:00"), QStringLiteral("<b/>"), kNoService));
    file.close();
    QVERIFY(file.size() > 1024 * 1024);

    const ServiceStatus status = ServiceStatus::read(path, true);
    QCOMPARE(status.state, ServiceStatus::State::Failing);
    QCOMPARE(status.since, QDateTime(kToday, QTime(10, 15)));
    // A missing log on a configured station gives Ready.
    QCOMPARE(ServiceStatus::read(dir.filePath(QStringLiteral("missing")), true).state, ServiceStatus::State::Ready);
}

QTEST_APPLESS_MAIN(TestServiceStatus)
#include "tst_servicestatus.moc"
