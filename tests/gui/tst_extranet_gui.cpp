// The distributor's extranet page in the catalogue window's embedded browser,
// against a small web server of the test's own. Runs on a real X display
// (Qt WebEngine does not draw offscreen).
#include "BrowserFixture.h"
#include "gui/ExtranetView.h"
#include "gui/ReCatalogo.h"
#include "gui/StationApp.h"
#include "shell/StationLogic.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <unistd.h>

using namespace BrowserFixture;

namespace {

// Answers every request with a page, and keeps the request lines. The detail
// page sends the browser on to the frame page, as the distributor does once
// the pharmacy has logged in.
class ExtranetServer : public QObject
{
public:
    ExtranetServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QStringList requests;

private:
    void answer(QTcpSocket *socket)
    {
        if (!socket->canReadLine())
            return;
        const QByteArray line = socket->readLine().trimmed();
        const QByteArray target = line.split(' ').value(1);
        if (!target.startsWith("/favicon"))
            requests.append(QString::fromLatin1(target));
        QByteArray body;
        if (target.startsWith("/privado/eb_farcirExtCatalogoDet.asp"))
            body = "<html><body><h1>Ficha del producto</h1>"
                   "<script>setTimeout(function(){location='/privado/cr_FarcirFrameExtranet.asp'},300)</script>"
                   "</body></html>";
        else
            body = "<html><body><h1>Extranet</h1></body></html>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

void whenModal(const QString &name, const std::function<void(QWidget *)> &f, int attemptsLeft = 1000)
{
    QTimer::singleShot(10, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *browser = qobject_cast<ReCatalogo *>(modal);
        if (modal && modal->objectName() == name && modal->isVisible() && (!browser || browser->isLoaded())) {
            f(modal);
            if (QTest::currentTestFailed())
                modal->close();
            return;
        }
        if (attemptsLeft > 0)
            whenModal(name, f, attemptsLeft - 1);
    });
}

// Closes the next message box and keeps its text.
void whenMessage(QString *text, int attemptsLeft = 1500)
{
    QTimer::singleShot(10, [=] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
            return;
        }
        if (attemptsLeft > 0)
            whenMessage(text, attemptsLeft - 1);
    });
}

void trigger(QWidget *window, const QString &caption)
{
    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QAction *action = toolbar->findChild<QAction *>(caption);
    QVERIFY2(action, qPrintable(caption));
    action->trigger();
}

} // namespace

class TestExtranetGui : public QObject
{
    Q_OBJECT

private slots:
    void productPageInTheWindow();
    void rootWithTheSandboxOnUsesTheSystemBrowser();
};

void TestExtranetGui::productPageInTheWindow()
{
    ExtranetServer server;
    TempHome home;
    copyBrowserHome(home);
    home.write(QStringLiteral("station.ini"), "[distributor]\nhost=" + server.host().toUtf8() + "\n");
    StationApp app { home.paths() };
    app.logic().create(QString());
    app.logic().state().StationMode = 4;
    app.logic().procedures().OpenProductFiles();

    bool checked = false;
    QString message;
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *window) {
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QTRY_VERIFY(text1->hasFocus());
        QTest::keyClicks(text1, QStringLiteral("712794"));
        QTest::keyClick(text1, Qt::Key_Return);
        QTRY_COMPARE(grid->model()->rowCount(), 1);

        // "Consul": the product's page takes the grid's place.
        whenMessage(&message);
        QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
        auto *wb = window->findChild<QWidget *>(QStringLiteral("WB"));
        QVERIFY(wb);
        QTRY_VERIFY(wb->isVisible());
        QVERIFY(!grid->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests.isEmpty(), 30000);
        QCOMPARE(
            server.requests.first(), QStringLiteral("/privado/eb_farcirExtCatalogoDet.asp?articulo=712794&almacen=1"));
        // The page moves on to the extranet's frame page: "Acepatdo", once.
        QTRY_COMPARE_WITH_TIMEOUT(message, QStringLiteral("Acepatdo"), 30000);
        QCOMPARE(server.requests.last(), QStringLiteral("/privado/cr_FarcirFrameExtranet.asp"));
        if (const QString shots = qEnvironmentVariable("QM_SCREENSHOTS"); !shots.isEmpty())
            window->grab().save(shots + QStringLiteral("/ReCatalogo-WB.png"));

        // Escape in the page puts the grid back and keeps the window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *page = QApplication::focusWidget();
        QVERIFY(page && wb->isAncestorOf(page));
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!wb->isVisible());
        QVERIFY(grid->isVisible());
        QVERIFY(window->isVisible());

        // Any other button puts the grid back too.
        trigger(window, QStringLiteral("Consul"));
        QTRY_VERIFY(wb->isVisible());
        trigger(window, QStringLiteral("GMarg"));
        QVERIFY(!wb->isVisible());
        QVERIFY(grid->isVisible());
        checked = true;
        trigger(window, QStringLiteral("Venta"));
    });
    app.logic().procedures().ReCatalogo();
    QVERIFY(checked);
}

// Chromium ends the process when root starts it with its sandbox on: the
// station must not offer the embedded page then.
void TestExtranetGui::rootWithTheSandboxOnUsesTheSystemBrowser()
{
    if (geteuid() != 0)
        QSKIP("only as root");
    const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    const bool available = ExtranetView::available();
    ExtranetView *view = ExtranetView::create(nullptr);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    const bool availableWithFlag = ExtranetView::available();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QVERIFY(!available);
    QVERIFY(!view);
    QVERIFY(availableWithFlag);
}

QTEST_MAIN(TestExtranetGui)
#include "tst_extranet_gui.moc"
