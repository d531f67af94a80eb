/*
 * Checks the text conversions between the station and the prescription service: folding non-ASCII
 * characters with or without added line breaks, escaping, reading a stored answer into
 * element/text rows and putting them into a grid, building a SOAP request and classifying its
 * response, loading the client settings, and turning the alert window's input into a reply. Most
 * checks are data-driven: each *_data slot adds named rows of input and expected output, and the
 * matching slot fetches one row per run and compares it with one static call.
 */
#include "recas/AnswerTable.h"
#include "recas/ReMedicoForm.h"
#include "recas/RecasClientSettings.h"
#include "recas/ServiceText.h"
#include "recas/SoapEnvelope.h"
#include "shell/GridTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The texts that pass between the station and the service: folding and the
// stored answer, the answer table, the SOAP envelope, the alert window's answer.
class TestRecasText : public QObject
{
    Q_OBJECT

private slots:
    void xmlOutText_data();
    void xmlOutText();
    void textos_data();
    void textos();
    void escapeValue();
    void answerTable_data();
    void answerTable();
    void answerTableRefuses_data();
    void answerTableRefuses();
    void answerGridKeepsOneEmptyRowAfterTheLast();
    void envelopeRequestIsExact();
    void envelopeResponse_data();
    void envelopeResponse();
    void settingsFromIni();
    void reMedicoAnswer_data();
    void reMedicoAnswer();
};

// Each row pairs an answer as received with its stored form: accents are dropped, ñ becomes n,
// other non-ASCII characters become one space each, and CRLF is put between a ">" and a directly
// following "<".
void TestRecasText::xmlOutText_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("u with diaeresis and ordinal to spaces") << QStringLiteral("<a>pingüino 1º</a>")
                                                           << QStringLiteral("<a>ping ino 1 </a>");
    QTest::newRow("accents folded") << QStringLiteral("<a>á é í ó ú à è ì ò ù</a>")
                                    << QStringLiteral("<a>a e i o u a e i o u</a>");
    QTest::newRow("capitals and eñe") << QStringLiteral("<a>ÁÉÍÓÚÀÈÌÒÙÑñ</a>") << QStringLiteral("<a>AEIOUAEIOUNn</a>");
    // The emoji is two UTF-16 units yet yields one space, so "5€ 😀" gives "5", a space for €, the
    // space itself and one for the emoji: three spaces.
    QTest::newRow("euro sign and emoji one space each") << QStringLiteral("<a>5€ 😀</a>") << QStringLiteral("<a>5   </a>");
    QTest::newRow("three nested elements on three lines")
        << QStringLiteral("<outer><inner>text</inner></outer>")
        << QStringLiteral("<outer>\r\n<inner>text</inner>\r\n</outer>");
    // A break goes only where "<" directly follows ">"; the space here keeps both elements on one
    // line.
    QTest::newRow("text between tags is not split") << QStringLiteral("<a>x</a> <b>y</b>")
                                                    << QStringLiteral("<a>x</a> <b>y</b>");
    QTest::newRow("declaration starts its own line")
        << QStringLiteral("<?xml version=\"1.0\"?><a/>") << QStringLiteral("<?xml version=\"1.0\"?>\r\n<a/>");
    // The split is textual, not structural: "a><b" in plain text is broken too.
    QTest::newRow("gt lt inside text") << QStringLiteral("a><b") << QStringLiteral("a>\r\n<b");
}

void TestRecasText::xmlOutText()
{
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QCOMPARE(ServiceText::xmlOutText(answer), stored);
}

// Same folding as the stored answer, but no breaks are added and existing ones pass through, as
// the "a><b" row shows.
void TestRecasText::textos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("eñe") << QStringLiteral("Niño con dolor") << QStringLiteral("Nino con dolor");
    QTest::newRow("euro and ordinal") << QStringLiteral("5€, 2º envase") << QStringLiteral("5 , 2  envase");
    QTest::newRow("accents") << QStringLiteral("Médico: revisión") << QStringLiteral("Medico: revision");
    QTest::newRow("line breaks kept, none added") << QStringLiteral("a><b\nc") << QStringLiteral("a><b\nc");
    QTest::newRow("plain ascii unchanged") << QStringLiteral("Dosis 1-0-1 (x2)") << QStringLiteral("Dosis 1-0-1 (x2)");
}

void TestRecasText::textos()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(ServiceText::textos(text), sent);
}

// Only &, < and > are replaced; quotes stay. An existing entity is escaped again, so "&amp;"
// becomes "&amp;amp;".
void TestRecasText::escapeValue()
{
    QCOMPARE(ServiceText::escapeValue(QStringLiteral("A & B <C> \"d\" 'e'")),
             QStringLiteral("A &amp; B &lt;C&gt; \"d\" 'e'"));
    QCOMPARE(ServiceText::escapeValue(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
}

// Each row lists the nodes parse reports, as "element=text" in document order, the element being
// the one that holds the text.
void TestRecasText::answerTable_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("two texts")
        << QByteArray("<R><RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado><B>x</B></R>")
        << QStringList{QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"), QStringLiteral("B=x")};
    // Text made only of white space is dropped, but other text keeps its spaces, so " 2 " stays
    // padded.
    QTest::newRow("white space between tags skipped")
        << QByteArray("<R>\r\n  <A>1</A>\r\n  <G>\r\n    <B> 2 </B>\r\n  </G>\r\n</R>\r\n")
        << QStringList{QStringLiteral("A=1"), QStringLiteral("B= 2 ")};
    // CDATA is taken as written, without entity decoding, and a blank CDATA section still gives a
    // row.
    QTest::newRow("cdata kept, even blank")
        << QByteArray("<R><A><![CDATA[<b>&]]></A><B><![CDATA[ ]]></B></R>")
        << QStringList{QStringLiteral("A=<b>&"), QStringLiteral("B= ")};
    // Text and CDATA in one element give one row per piece under the same element name, not a
    // joined row.
    QTest::newRow("text and cdata are two nodes") << QByteArray("<R><A>x<![CDATA[y]]></A></R>")
                                                  << QStringList{QStringLiteral("A=x"), QStringLiteral("A=y")};
    QTest::newRow("entities decoded in one text")
        << QByteArray("<R><A>A &amp; B &lt;C&gt; &#209;</A></R>") << QStringList{QStringLiteral("A=A & B <C> Ñ")};
    QTest::newRow("element names as written, with prefix")
        << QByteArray("<ns:R xmlns:ns=\"urn:x\"><ns:Cod>1</ns:Cod><lower>2</lower></ns:R>")
        << QStringList{QStringLiteral("ns:Cod=1"), QStringLiteral("lower=2")};
    QTest::newRow("text of the root itself") << QByteArray("<R>solo</R>") << QStringList{QStringLiteral("R=solo")};
    QTest::newRow("elements without text give no row") << QByteArray("<R><A/><B></B><C>c</C></R>")
                                                       << QStringList{QStringLiteral("C=c")};
    // A comment splits the text around it into two rows, as CDATA does above.
    QTest::newRow("comment parts text") << QByteArray("<R><A>x<!-- c -->y</A></R>")
                                        << QStringList{QStringLiteral("A=x"), QStringLiteral("A=y")};
    // The declaration and the CRLF breaks of a stored file add no rows.
    QTest::newRow("declaration and line breaks of the stored file")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<R>\r\n<A>1</A>\r\n</R>\r\n")
        << QStringList{QStringLiteral("A=1")};
}

// parse returns no value on failure and fills error, which is shown if the check fails.
void TestRecasText::answerTable()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, rows);
    QString error;
    const std::optional<QList<AnswerTable::Node>> nodes = AnswerTable::parse(xml, &error);
    QVERIFY2(nodes, qPrintable(error));
    QStringList got;
    for (const AnswerTable::Node &n : *nodes)
        got.append(n.element + u'=' + n.text);
    QCOMPARE(got, rows);
}

// Each row names a file in the recas test data, or none for empty input, and a fragment the
// refusal reason must contain: both entity files must be refused for their DTD, the others report
// a position with "línea".
void TestRecasText::answerTableRefuses_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("reasonContains");
    QTest::newRow("external entity") << QStringLiteral("answer-external-entity.xml") << QStringLiteral("DTD");
    QTest::newRow("entity expansion") << QStringLiteral("answer-entity-expansion.xml") << QStringLiteral("DTD");
    QTest::newRow("unclosed element") << QStringLiteral("answer-malformed.xml") << QStringLiteral("línea");
    QTest::newRow("empty file") << QString() << QStringLiteral("línea");
}

void TestRecasText::answerTableRefuses()
{
    QFETCH(QString, fixture);
    QFETCH(QString, reasonContains);
    QByteArray xml;
    // An empty fixture name leaves xml empty, so the parser gets zero bytes.
    if (!fixture.isEmpty()) {
        QFile file(QStringLiteral(QM_TEST_DATA "/recas/") + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        xml = file.readAll();
    }
    QString error;
    QVERIFY(!AnswerTable::parse(xml, &error));
    QVERIFY2(error.contains(reasonContains), qPrintable(error));
    // Whatever the refused file holds, the reason must not contain "secreto".
    QVERIFY(!error.contains(u"secreto"));
}

// The grid starts with 7 rows and old text in row 5. Filling with two nodes puts them in rows 1
// and 2 and leaves row 3 empty, 4 rows in all, with the old row gone; filling with none leaves 2
// rows, row 1 empty.
void TestRecasText::answerGridKeepsOneEmptyRowAfterTheLast()
{
    GridTable grid(2);
    grid.setRows(7);
    grid.setText(5, 1, QStringLiteral("viejo"));
    AnswerTable::fill(grid, {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("2")}});
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.text(1, 0), QStringLiteral("A"));
    QCOMPARE(grid.text(2, 1), QStringLiteral("2"));
    QCOMPARE(grid.text(3, 0), QString());
    QCOMPARE(grid.text(3, 1), QString());

    AnswerTable::fill(grid, {});
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.text(1, 1), QString());
}

// User and password are escaped inside their elements; XmlInput is escaped as a whole, so its
// "&amp;" becomes "&amp;amp;" and its tags become &lt; and &gt;. The comparison is byte for byte,
// declaration and single newline included.
void TestRecasText::envelopeRequestIsExact()
{
    const QByteArray body = SoapEnvelope::request(QStringLiteral("WS_RECAS_EnvioAlertaDispensacion"),
                                                  QStringLiteral("farm&1"), QStringLiteral("cl<av>e"),
                                                  QStringLiteral("<A>x &amp; y</A>"));
    QCOMPARE(body, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                              "<WS_RECAS_EnvioAlertaDispensacion xmlns=\"urn:recas\"><usuario>farm&amp;1</usuario>"
                              "<clave>cl&lt;av&gt;e</clave><XmlInput>&lt;A&gt;x &amp;amp; y&lt;/A&gt;</XmlInput>"
                              "</WS_RECAS_EnvioAlertaDispensacion></soap:Body></soap:Envelope>"));
}

// Every row parses against operation "Op": only OpResponse in urn:recas gives Message with
// XmlOutput decoded from entities or CDATA; soap:Fault gives Fault; another response name, an
// empty XmlOutput or another namespace give NoAnswer; non-XML, a non-envelope or a DOCTYPE give
// Malformed.
void TestRecasText::envelopeResponse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const QByteArray open = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope "
                            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    const QByteArray close = "</soap:Body></soap:Envelope>";
    QTest::newRow("answer") << open + "<OpResponse xmlns=\"urn:recas\"><XmlOutput>&lt;R&gt;&#241;&lt;/R&gt;</XmlOutput>"
                                      "</OpResponse>" + close
                            << int(SoapEnvelope::Answer::Message) << QStringLiteral("<R>ñ</R>");
    QTest::newRow("answer in cdata") << open + "<OpResponse xmlns=\"urn:recas\"><XmlOutput><![CDATA[<R/>]]></XmlOutput>"
                                               "</OpResponse>" + close
                                     << int(SoapEnvelope::Answer::Message) << QStringLiteral("<R/>");
    QTest::newRow("fault") << open + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>roto</faultstring>"
                                     "</soap:Fault>" + close
                           << int(SoapEnvelope::Answer::Fault) << QString();
    QTest::newRow("other operation's answer") << open + "<OtraResponse xmlns=\"urn:recas\"><XmlOutput>x</XmlOutput>"
                                                        "</OtraResponse>" + close
                                              << int(SoapEnvelope::Answer::NoAnswer) << QString();
    QTest::newRow("empty answer") << open + "<OpResponse xmlns=\"urn:recas\"><XmlOutput/></OpResponse>" + close
                                  << int(SoapEnvelope::Answer::NoAnswer) << QString();
    QTest::newRow("wrong namespace") << open + "<OpResponse xmlns=\"urn:otro\"><XmlOutput>x</XmlOutput></OpResponse>"
                                         + close
                                     << int(SoapEnvelope::Answer::NoAnswer) << QString();
    QTest::newRow("not xml") << QByteArray("<html>500</body>") << int(SoapEnvelope::Answer::Malformed) << QString();
    QTest::newRow("not an envelope") << QByteArray("<R>x</R>") << int(SoapEnvelope::Answer::Malformed) << QString();
    // open.mid(39) drops the 39 bytes of the declaration and its newline, so the DOCTYPE sits
    // between a fresh declaration and the envelope start tag.
    QTest::newRow("doctype refused")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") + open.mid(39)
               + "<OpResponse xmlns=\"urn:recas\"><XmlOutput>&x;</XmlOutput></OpResponse>" + close
        << int(SoapEnvelope::Answer::Malformed) << QString();
}

void TestRecasText::envelopeResponse()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const SoapEnvelope::Answer answer = SoapEnvelope::parseResponse(body, QStringLiteral("Op"));
    QCOMPARE(int(answer.kind), kind);
    QCOMPARE(answer.text, text);
}

// The timeout is read in seconds, so 2.5 gives 2500 ms; a relative certificate path is resolved
// against the home path given as second argument, while the absolute ca path is kept as written.
void TestRecasText::settingsFromIni()
{
    QTemporaryDir home;
    QFile ini(home.filePath(QStringLiteral("RecasClient.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[service]\nurl=https://recas.example.org:8443/ws\ncertificate=certs/farmacia.p12\n"
              "ca=/etc/ssl/recas.pem\ntimeout=2.5\n");
    ini.close();
    const RecasClientSettings s = RecasClientSettings::load(ini.fileName(), home.path());
    QCOMPARE(s.url.toString(), QStringLiteral("https://recas.example.org:8443/ws"));
    QCOMPARE(s.certificate, home.filePath(QStringLiteral("certs/farmacia.p12")));
    QCOMPARE(s.ca, QStringLiteral("/etc/ssl/recas.pem"));
    QCOMPARE(s.timeoutMs, 2500);

    // A missing ini gives an empty url and certificate and the default timeout of 30000 ms.
    const RecasClientSettings missing = RecasClientSettings::load(home.filePath(QStringLiteral("no.ini")), home.path());
    QVERIFY(missing.url.isEmpty());
    QVERIFY(missing.certificate.isEmpty());
    QCOMPARE(missing.timeoutMs, 30000);
}

// accept gives a reply only for a non-empty message: first is "1" when urgent, else "0", and
// second is the message folded as textos folds it. An empty message gives none, so the window
// stays open; a single space counts as a message.
void TestRecasText::reMedicoAnswer_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("sent");
    QTest::newRow("urgent") << QStringLiteral("Revise dosis") << true << true << QStringLiteral("1")
                            << QStringLiteral("Revise dosis");
    QTest::newRow("not urgent, folded") << QStringLiteral("Niño: 2º envase 5€") << false << true << QStringLiteral("0")
                                        << QStringLiteral("Nino: 2  envase 5 ");
    QTest::newRow("empty stays open") << QString() << true << false << QString() << QString();
    QTest::newRow("blank is a message") << QStringLiteral(" ") << false << true << QStringLiteral("0")
                                        << QStringLiteral(" ");
}

void TestRecasText::reMedicoAnswer()
{
    QFETCH(QString, message);
    QFETCH(bool, urgent);
    QFETCH(bool, closes);
    QFETCH(QString, grade);
    QFETCH(QString, sent);
    const std::optional<DialogReply> reply = ReMedicoForm::accept(message, urgent);
    QCOMPARE(bool(reply), closes);
    if (reply) {
        QCOMPARE(reply->first, grade);
        QCOMPARE(reply->second, sent);
    }
    // cancel gives an empty pair, checked in every row.
    QVERIFY(ReMedicoForm::cancel().first.isEmpty());
    QVERIFY(ReMedicoForm::cancel().second.isEmpty());
}

QTEST_GUILESS_MAIN(TestRecasText)
#include "tst_recastext.moc"
