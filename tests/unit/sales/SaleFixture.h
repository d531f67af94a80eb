#pragma once

#include "../catalogue/ProductFilesFixture.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRecord.h"
#include "core/Clock.h"
#include "core/SafeFile.h"
#include "sales/SaleLine.h"
#include "sales/SaleProcedures.h"
#include "station/ProcedureRouter.h"
#include "StationFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// A scripted Ui that also notes the grid row each line dialog was asked for.
class SaleUi : public FakeUi
{
public:
    const StationState *state = nullptr;
    QList<int> masInfoRows;

    DialogReply ReMasInfo(int dialogMode, const QString &heading, const QString &text) override
    {
        masInfoRows.append(state ? state->Grid1.row() : -1);
        return FakeUi::ReMasInfo(dialogMode, heading, text);
    }
    void answer(const QString &first) { masInfoAnswers.enqueue(DialogReply { first, QString() }); }
};

namespace SaleProducts {

using namespace ProductFilesFixture;

inline Product make(const QString &code, const QString &name, const QString &pvp)
{
    Product p { code, name };
    p.pvp = pvp.rightJustified(8, u' ');
    p.referencePrice = QString(9, u' ');
    return p;
}

// A product with a reference price and the two prices of its extended
// record: R4 (first) and R2 (second).
inline Product referenced(
    const QString &code, const QString &name, const QString &pvp, const QString &referencePrice, float r4, float r2)
{
    Product p = make(code, name, pvp);
    p.referencePrice = referencePrice;
    p.first = r4;
    p.second = r2;
    return p;
}

// Products of the management program's files, one per five-digit prefix so
// that each slot record is the product's own extended record.
inline ProductSet sample()
{
    ProductSet set;
    auto add = [&set](const Product &p) { set.add(p, p.code.left(5).toLongLong()); };
    add(make(QStringLiteral("700010"), QStringLiteral("ACTIVO  NORMAL  10"), QStringLiteral("10.00")));
    Product excluded = make(QStringLiteral("700020"), QStringLiteral("EXCLUIDO"), QStringLiteral("6.75"));
    excluded.contribution = QStringLiteral("01");
    add(excluded);
    Product reducedHigh = make(QStringLiteral("700030"), QStringLiteral("REDUCIDO CARO"), QStringLiteral("40.00"));
    reducedHigh.contribution = QStringLiteral("1A");
    add(reducedHigh);
    Product reducedLow = make(QStringLiteral("700040"), QStringLiteral("REDUCIDO BARATO"), QStringLiteral("20.00"));
    reducedLow.contribution = QStringLiteral("1A");
    add(reducedLow);
    Product strips = make(QStringLiteral("700050"), QStringLiteral("TIRAS SIN APORTACION"), QStringLiteral("19.80"));
    strips.visaWithoutContribution = QStringLiteral("0");
    add(strips);
    add(referenced(QStringLiteral("700060"), QStringLiteral("SOBRE REFERENCIA"), QStringLiteral("22.90"),
        QStringLiteral("    14.50"), 14.5f, 16.8f));
    add(make(QStringLiteral("700070"), QStringLiteral("GENERICO G* EFG"), QStringLiteral("5.00")));
    add(make(QStringLiteral("700080"), QStringLiteral("DEVOLUCION G*P"), QStringLiteral("3.00")));
    add(make(QStringLiteral("700090"), QStringLiteral("SIN PRECIO"), QStringLiteral("0.00")));
    Product lower = make(QStringLiteral("700100"), QStringLiteral("SOBRE MENOR"), QStringLiteral("12.00"));
    lower.second = 11.0f;
    add(lower);
    add(make(QStringLiteral("700110"), QString(), QStringLiteral("1.00")));
    // Every reference field filled and told apart: R4 the lower price, then R2.
    add(referenced(QStringLiteral("700130"), QStringLiteral("REFERENCIAS R4"), QStringLiteral("5.00"),
        QStringLiteral("     9.95"), 7.25f, 8.5f));
    add(referenced(QStringLiteral("700140"), QStringLiteral("REFERENCIAS R2"), QStringLiteral("5.00"),
        QStringLiteral("     9.95"), 8.5f, 7.25f));
    // A slot that names the record of another code.
    add(make(QStringLiteral("700120"), QStringLiteral("OTRO"), QStringLiteral("1.00")));
    put(set.basey, (70012 - 1) * 128 + 7, QStringLiteral(" 70001"));
    return set;
}

} // namespace SaleProducts

// A station in counter-sale mode over product files in a temporary home,
// wired as the main window wires it: keys go through the real key handler.
struct SaleFixture
{
    TempHome home;
    SaleUi ui;
    ProcedureRouter router;
    MemorySecretStore secrets;
    FakePrinters printers;
    StationLogic logic;
    Catalogue &catalogue;
    SaleProcedures &sales;

    // A new home, or the home a crashed station left (a restart).
    explicit SaleFixture(const QString &existingHome = QString())
        : home(existingHome.isEmpty() ? TempHome() : TempHome(existingHome))
        , logic(home.paths(), ui, router, secrets, printers)
        , catalogue((router.attach(logic), router.catalogue()))
        , sales(router.sales())
    {
        ui.state = &logic.state();
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30, 5)));
    }
    ~SaleFixture() { Clock::setFixed({}); }

    StationState &state() { return logic.state(); }
    GridTable &grid() { return logic.state().Grid1; }
    QString cell(int row, int column) const { return logic.state().Grid1.text(row, column); }
    int lines() const { return logic.state().Grid1.rows() - 1; }

    // Enters the counter sale the way the dispatcher does ("Ventas").
    void start(int stationMode = 2)
    {
        if (stationMode != 4)
            SaleProducts::sample().writeLive(home);
        logic.create(QString());
        state().StationMode = stationMode;
        logic.acc(7);
    }
    // Types a code and Enter, as the pharmacist or the scanner does; the
    // line must be added.
    void add(const QString &code)
    {
        const int before = lines();
        type(code);
        key(Qt::Key_Return, QStringLiteral("\r"));
        QVERIFY2(lines() == before + 1, qPrintable(code));
    }
    // Characters typed on the main window, one key each.
    void type(const QString &text)
    {
        for (const QChar c : text)
            logic.keyDown(c.isDigit() ? Qt::Key_0 + c.digitValue() : int(c.unicode()), QString(c));
    }
    void key(int qtKey, const QString &text = QString()) { logic.keyDown(qtKey, text); }

    // Files of the station home by their Windows-style names ("\\datos\\VenTmp"),
    // found without regard to case as the station finds them.
    QString path(const QString &windowsPath) const { return home.paths().program(windowsPath); }
    QByteArray file(const QString &windowsPath) const { return SafeFile::read(path(windowsPath)); }
    bool exists(const QString &windowsPath) const { return QFileInfo::exists(path(windowsPath)); }
    void put(const QString &windowsPath, const QByteArray &bytes) const
    {
        const QString target = path(windowsPath);
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(SafeFile::writeWhole(target, bytes).isEmpty());
    }
};

// The sale of 12.50: a red line with a fixed special contribution of 2.50
// and a free sale of 10.00.
inline void sellTwelveFifty(SaleFixture &f)
{
    f.add(QStringLiteral("700060"));
    f.ui.answer(QStringLiteral("2.5K"));
    f.key(Qt::Key_F5);
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F1);
}

// The sale's files by their Windows-style names; the ticket file is that of
// the fixture's day.
inline const QString kVenTmp = QStringLiteral("\\datos\\VenTmp");
inline const QString kDispensado = QStringLiteral("\\datos\\Dispensado.txt");
inline const QString kVenDido = QStringLiteral("\\datos\\VenDido");
inline const QString kTicketFile = QStringLiteral("\\datos\\tickets\\20260315.tk");

inline QByteArray testData(const QString &relative)
{
    QFile f(QStringLiteral(QM_TEST_DATA "/sales/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return f.readAll();
}
