#include "SaleProcedures.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ProductRecord.h"
#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "core/FaultPoint.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "ExportForm.h"
#include "SaleLine.h"
#include "SaleNumbers.h"
#include "shell/HandOverRecord.h"
#include "shell/NotePrinterBackend.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"
#include "TicketHeader.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>

namespace {

using namespace SaleLine;

// More units than this on one line is a slip of the finger, and far more
// would not fit an amount.
constexpr int kMaxUnits = 99999;

// The sale toolbar button of a sale function.
int buttonOf(int function)
{
    return function + 10;
}

} // namespace

SaleProcedures::SaleProcedures(StationLogic &station, Catalogue &catalogue)
    : m_station(station)
    , m_catalogue(catalogue)
    , m_files(station.paths())
    , m_journal(m_files)
    , m_settings(SaleSettings::load(station.paths().program(QStringLiteral("station.ini"))))
    , m_ticketJournal(m_files, TicketJournal::Settings::load(station.paths().program(QStringLiteral("station.ini"))))
{
}

StationState &SaleProcedures::state()
{
    return m_station.state();
}

int SaleProcedures::lastRow()
{
    return state().Grid1.rows() - 1;
}

int SaleProcedures::currentLine()
{
    const int row = state().Grid1.row();
    return row >= 1 && row <= lastRow() ? row : lastRow();
}

// ----- Adding a line

std::optional<SaleProduct> SaleProcedures::asignar(const QString &code)
{
    const qint64 n = m_catalogue.FindCatalogueEntry(code);
    if (n < 1 || !m_catalogue.ReadCatalogueRecord(n))
        return std::nullopt;
    m_catalogue.EffectivePrice();
    return SaleProduct::fromCatalogue(m_catalogue.record());
}

std::optional<SaleProduct> SaleProcedures::lookUp(const QString &code)
{
    if (state().StationMode == 4)
        return asignar(code);
    const std::optional<ProductFiles::Product> found = m_catalogue.findProduct(code);
    if (!found)
        return std::nullopt;
    return SaleProduct::fromProductFiles(found->product, found->extended, found->recordNumber);
}

bool SaleProcedures::VENDER(const QString &code)
{
    StationState &s = state();
    std::optional<SaleProduct> product;
    if (code.size() == 6)
        product = lookUp(code);
    if (!product || product->code != code || product->lineName().trimmed().isEmpty()) {
        if (lastRow() < 1)
            showNoLineToolbar();
        return false;
    }

    GridTable &g = s.Grid1;
    const int row = g.rows();
    g.setRows(row + 1);
    g.setRow(row);
    // The new line stays current after the key that added it.
    s.RememberedRow = row;
    const QString name = product->lineName();
    g.setText(row, Code, product->code);
    g.setText(row, Description, name);
    g.setText(row, Condition, product->dispensingCondition());
    g.setText(row, ContributionCode, product->contributionCode);
    g.setText(row, Units, QStringLiteral("1"));
    forgetTotal();

    Money price = product->pvp();
    if (price.isZero()) {
        price = Money::fromText(askLine(36, row));
        // In catalogue-only mode no product file is open: the price holds
        // for this line only.
        if (product->recordNumber > 0 && price > Money())
            storePrice(*product, price);
    }

    g.setText(row, Pvp, price.toString());
    g.setText(row, ReferenceFields, product->referenceFields());
    const Money r1 = product->r1();
    g.setText(row, ReferencePrice, r1 > Money() ? r1.toString() : QString());
    const qint64 color = product->lineColor(price);
    for (int c = Code; c <= Mark; ++c)
        g.setForeColor(row, c, color);

    s.control(Control::Label10_2).text = r1 > Money() ? r1.toString() : QString();
    const Money lower = SaleNumbers::moneyOf(product->lowerPrice());
    s.control(Control::Label10_3).text = lower > Money() ? lower.toString() : QString();

    s.EntryBuffer.clear();
    s.control(Control::Label2).text.clear();
    s.control(Control::EntDatos).visible = false;
    showInSaleToolbar();

    // Generic products: "G*P" takes one unit back, and every "G*" is sold
    // at the price the pharmacist types.
    if (name.contains(QStringLiteral("G*P")))
        g.setText(row, Units, QStringLiteral("-1"));
    if (name.contains(QStringLiteral("G*")))
        funcionesVenta(8);
    return true;
}

void SaleProcedures::storePrice(const SaleProduct &product, Money price)
{
    const QByteArray text = price.toString().toLatin1();
    FixedRecordFile &baseA = m_catalogue.file(ProductFiles::kBaseA);
    ProductRecord record(baseA.read(product.recordNumber));
    bool stored = false;
    // A price wider than its field would be cut into another value: such a
    // price, or a record that no longer holds the product, stays on the line.
    if (text.size() <= 8 && record.code() == product.code) {
        record.setField(52, 8, QByteArray(QByteArray(8 - text.size(), ' ') + text));
        stored = baseA.write(product.recordNumber, record.bytes());
    }
    if (!stored) {
        m_station.ui().ReAlerta(QStringLiteral("Aviso"),
            QStringLiteral("No se pudo guardar el PVP en el archivo de productos"),
            QStringLiteral("El precio vale sólo para esta línea"), QString());
    }
}

// ----- Sale functions

bool SaleProcedures::refuseDisabled(int function)
{
    const int button = buttonOf(function);
    if (button < 11 || button > 26)
        return false;
    return m_station.refuseDisabledButton(button);
}

void SaleProcedures::funcionesVenta(int function)
{
    if (function < 1 || function > 16 || refuseDisabled(function))
        return;
    StationState &s = state();
    const int remembered = s.RememberedRow;
    s.RememberedRow = 999;
    const auto restore = qScopeGuard([&s, remembered] { s.RememberedRow = remembered; });

    if (function != 10)
        forgetTotal();
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        applyType(function);
        break;
    case 6:
        order();
        break;
    case 7:
        changeContribution();
        break;
    case 8:
        changePrice();
        break;
    case 10:
        total();
        break;
    case 9:
        m_station.ui().ReManual();
        break;
    case 11:
        Option21();
        break;
    default:
        // "&Etiquetas", "&Actualizar" and "&Catálogo" do nothing in the sale
        // itself.
        break;
    }
}

QString SaleProcedures::askLine(int dialogMode, int row)
{
    StationState &s = state();
    s.Grid1.setRow(row);
    s.DialogMode = dialogMode;
    m_station.ui().refresh();
    s.DialogAnswer = m_station.ui().ReMasInfo(dialogMode, QString(), QString());
    // Prices, contributions and quantities as typed: a decimal comma is a
    // decimal point to the station.
    s.DialogAnswer.first = SaleNumbers::typedAmount(s.DialogAnswer.first);
    // The dialog takes these entries as a billing document would, and says so.
    if (!s.DialogAnswer.first.isEmpty())
        s.DialogMode = 14;
    return s.DialogAnswer.first;
}

void SaleProcedures::applyType(int function)
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    const int last = lastRow();
    if (last < 1)
        return;

    // The open block: the trailing run of lines without a type. When the last
    // line is typed already, the previous block is typed again.
    int desde = last + 1;
    for (int r = last; r >= 1 && g.text(r, PrescriptionType).isEmpty(); --r)
        desde = r;
    if (desde > last) {
        desde = basicInt(s.control(Control::Desde).text);
        if (desde < 1)
            desde = 1;
        if (desde > last)
            desde = last;
    }
    s.control(Control::Desde).text = QString::number(desde);

    const QString caption = s.Toolbar1[buttonOf(function)].caption;
    for (int r = desde; r <= last; ++r) {
        g.setRow(r);
        g.setText(r, PrescriptionType, caption);
        g.setText(r, Mark, QString());
        g.setForeColor(r, Mark, kMagenta);
        const Money contribution = typeContribution(function, r);
        g.setText(r, ContributionPerUnit, contribution.toString());
        cantidad();
    }
    showTypedToolbar();
}

Money SaleProcedures::typeContribution(int function, int row)
{
    GridTable &g = state().Grid1;
    const Money pvp = Money::fromText(g.text(row, Pvp));
    if (function == 1)
        return pvp;
    if (function == 5) {
        const Money c = specialContribution(askLine(35, row), pvp);
        g.setText(row, Mark, QStringLiteral("A/E"));
        return c;
    }

    const QString code = g.text(row, ContributionCode);
    if ((function == 2 || function == 3) && g.text(row, Condition).toUpper().contains(QStringLiteral("S/APO"))) {
        g.setText(row, Mark, QStringLiteral("s/a"));
        return Money();
    }
    if (code == u"01") {
        g.setText(row, Mark, QStringLiteral("Exo"));
        return pvp;
    }

    Money c;
    if (function == 2)
        c = pvp.percent(m_settings.activePercent);
    else if (function == 3)
        c = pvp.percent(m_settings.mutualPercent);
    if (code.startsWith(u'1')) {
        g.setText(row, Mark, QStringLiteral("Red"));
        c = std::min(pvp.percent(m_settings.reducedPercent), m_settings.reducedCap);
    }
    if (function == 4)
        c = Money();
    if (g.foreColor(row, PrescriptionType) == kRed) {
        g.setText(row, PrescriptionType, QStringLiteral("F5"));
        g.setText(row, Mark, QStringLiteral("A/E"));
        m_station.ui().refresh();
        m_station.ui().ReAlerta(QStringLiteral("PVP superior al de Referencia"),
            g.text(row, Code) + u'\n' + g.text(row, Description),
            QStringLiteral("Si no toma ninguna acción lo vende con aportación especial de ") + SaleNumbers::plainText(c)
                + QStringLiteral(" €"),
            QStringLiteral("NO FINACIADO"));
    }
    return c;
}

Money SaleProcedures::specialContribution(const QString &answer, Money pvp) const
{
    // "K" marks a fixed amount per unit; otherwise the answer is a percentage.
    if (answer.contains(u'K', Qt::CaseInsensitive))
        return Money::fromText(answer);
    return pvp.percent(Percent::fromText(answer));
}

void SaleProcedures::cantidad()
{
    lineAmount(state().Grid1.row());
}

void SaleProcedures::lineAmount(int row)
{
    GridTable &g = state().Grid1;
    if (row < 1 || row > lastRow() || g.text(row, ContributionPerUnit).isEmpty())
        return;
    const Money perUnit = Money::fromText(g.text(row, ContributionPerUnit));
    g.setText(row, Amount, perUnit.times(basicVal(g.text(row, Units))).toString());
}

void SaleProcedures::order()
{
    if (lastRow() < 1)
        return;
    GridTable &g = state().Grid1;
    const int row = currentLine();
    const QString answer = askLine(37, row);
    if (basicVal(answer) == 0)
        return;
    g.setText(row, Condition, QStringLiteral("<Encargo>"));
    g.setText(row, Units, basicNumberText(answer));
    for (int c = Pvp; c <= Amount; ++c)
        g.setText(row, c, QStringLiteral("0"));
    for (int c = Cip; c <= Document; ++c)
        g.setText(row, c, QString());
    for (int c = 0; c < kColumns; ++c)
        g.setForeColor(row, c, kGreen);
}

void SaleProcedures::changeContribution()
{
    if (lastRow() < 1)
        return;
    StationState &s = state();
    GridTable &g = s.Grid1;
    const int row = currentLine();
    const QString answer = askLine(35, row);
    if (answer.isEmpty())
        return;
    const Money c = specialContribution(answer, Money::fromText(g.text(row, Pvp)));
    g.setText(row, Mark, QStringLiteral("A/E"));
    g.setText(row, PrescriptionType, s.Toolbar1[buttonOf(5)].caption);
    g.setText(row, ContributionPerUnit, c.toString());
    g.setRow(row);
    cantidad();
}

void SaleProcedures::changePrice()
{
    if (lastRow() < 1)
        return;
    GridTable &g = state().Grid1;
    const int row = currentLine();
    if (!g.text(row, PrescriptionType).isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Advertencia"),
            QStringLiteral("Sólo puede modificar PVP si no ha indicado la aportación"),
            QStringLiteral("Elimine la línea, pase el código de nuevo y modifique el PVP"), QString());
        return;
    }
    const Money price = Money::fromText(askLine(36, row));
    if (price > Money())
        g.setText(row, Pvp, price.toString());
}

// ----- Sale keys

bool SaleProcedures::saleKey(int key, const QString &text)
{
    StationState &s = state();
    if (s.SaleMode != StationState::kVenta)
        return false;
    GridTable &g = s.Grid1;
    const int last = lastRow();
    if (text == u"+" || text == u"-") {
        const int row = g.row();
        if (row < 1 || row > last)
            return false;
        const double units = basicVal(g.text(row, Units)) + (text == u"+" ? 1 : -1);
        if (std::abs(units) > kMaxUnits) {
            m_station.ui().ReAlerta(QStringLiteral("Unidades"), QStringLiteral("Demasiadas unidades en la línea"),
                g.text(row, Description), QStringLiteral("Como mucho %1").arg(kMaxUnits));
            return true;
        }
        g.setText(row, Units, SaleNumbers::plainText(units));
        cantidad();
        forgetTotal();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (last < 1)
            return false;
        g.removeRow(last);
        g.setRow(last - 1);
        QString &desde = s.control(Control::Desde).text;
        if (basicVal(desde) > last - 1)
            desde = QString::number(last - 1);
        forgetTotal();
        return true;
    }
    return false;
}

// ----- Totalling and charging

void SaleProcedures::forgetTotal()
{
    // A total stays on screen after charging, until the next sale changes:
    // from then on it would be another sale's.
    state().control(Control::Totales).text.clear();
}

void SaleProcedures::total()
{
    StationState &s = state();
    const int last = lastRow();
    if (last < 1) {
        s.hint(QStringLiteral("No hay nada que cobrar: pase el código de un producto"));
        return;
    }
    Money sum;
    for (int r = 1; r <= last; ++r)
        sum += Money::fromText(s.Grid1.text(r, Amount));
    s.control(Control::Totales).text = sum.toString();
    m_station.ui().refresh();
    s.DialogAnswer = m_station.ui().ReCobrar(sum.toString());
    if (s.DialogAnswer.first.isEmpty())
        return;
    writeSale(sum, s.DialogAnswer);
}

void SaleProcedures::writeSale(Money total, const DialogReply &answer)
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    const QString dayName = TicketHeader::dayName(Clock::shortDateText());
    const QString header
        = TicketHeader::make(dayName, Clock::timeText(), total, Money::fromText(answer.first), answer.second);
    const QByteArray headerRecord = RecordForm::formatRecord({ RecordField::text(header) });
    QByteArray exportBytes = headerRecord;
    QByteArray ticketBytes = headerRecord;
    for (int r = 1; r <= lastRow(); ++r) {
        exportBytes += SaleFiles::colouredLineRecord(g, r);
        ticketBytes += SaleFiles::lineRecord(g, r);
    }

    // Packs taken into this sale whose step is still open are settled first.
    recoverInterruptedWork();
    // The whole sale goes to the intent record first: from there a crash
    // at any later step is finished at the next start, exactly once. When
    // even that cannot be written nothing is charged.
    const QString intentError = m_journal.beginCharge(dayName, exportBytes, ticketBytes);
    if (!intentError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Venta sin cobrar"), QStringLiteral("No se puede guardar el cobro"),
            intentError, QStringLiteral("La venta sigue en pantalla: vuelva a cobrarla"));
        return;
    }
    FaultPoint::reach("charge.intent");

    // The export file first: it is what takes the sale to the management
    // program. When it cannot be written nothing is charged and the sale stays
    // on screen to be charged again.
    const QString exportError = SaleFiles::appendRecords(m_files.exportPath(), exportBytes);
    if (!exportError.isEmpty()) {
        m_journal.end(m_journal.chargeIntentPath());
        m_station.ui().ReAlerta(QStringLiteral("Venta sin cobrar"),
            QStringLiteral("No se puede escribir el archivo de ventas VenDido"), exportError,
            QStringLiteral("La venta sigue en pantalla: vuelva a cobrarla"));
        return;
    }
    FaultPoint::reach("charge.vendido");
    const QFileInfo ticketFile(m_files.ticketPath(dayName));
    const qint64 ticketOffset = ticketFile.exists() ? ticketFile.size() : 0;
    const QString ticketError = SaleFiles::appendRecords(m_files.ticketPath(dayName), ticketBytes);
    if (!ticketError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Venta cobrada sin ticket"),
            QStringLiteral("No se puede escribir el archivo de tickets del día"), ticketError,
            QStringLiteral("La venta está guardada para exportar a QualdoVisual"));
    }
    FaultPoint::reach("charge.ticket");
    bool receiptReady = false;
    if (ticketError.isEmpty()) {
        // The ticket's record in the journal, chained to the one before. A
        // sale whose record is missing gets one at the next start.
        QString number;
        const QString journalError
            = m_ticketJournal.appendSale(dayName, ticketOffset, ticketBytes, total, Money(), false, &number);
        if (!journalError.isEmpty()) {
            m_station.ui().ReAlerta(QStringLiteral("Venta cobrada"),
                QStringLiteral("No se puede escribir el diario de tickets"), journalError,
                QStringLiteral("El registro se añadirá al volver a entrar en ventas"));
        }
        FaultPoint::reach("charge.journal");
        if (journalError.isEmpty()) {
            m_lastReceipt = receiptOf(number, dayName, total, answer);
            receiptReady = true;
        }
    }
    // Only now that the sale is on disk twice may the saved copy go.
    const QString savedError = SafeFile::writeWhole(m_files.savedSalePath(), QByteArray(), true);
    if (!savedError.isEmpty()) {
        // The intent stays: the next start empties VenTmp without charging
        // the sale again.
        m_station.ui().ReAlerta(QStringLiteral("Venta cobrada"), QStringLiteral("No se puede vaciar VenTmp"),
            savedError, QStringLiteral("Se vaciará al volver a entrar en ventas; no cobre esta venta otra vez"));
    } else {
        FaultPoint::reach("charge.ventmp");
        m_journal.end(m_journal.chargeIntentPath());
    }

    s.CurrentCip.clear();
    g.setVisible(true);
    g.setRows(1);
    g.setRow(0);
    showChargedToolbar();
    // The receipt comes last: a printer out of paper never holds up a sale
    // that is already on disk.
    if (receiptReady && m_receiptSettings.enabled)
        printLastReceipt();
}

Receipt::Content SaleProcedures::receiptOf(
    const QString &number, const QString &dayName, Money total, const DialogReply &answer)
{
    const GridTable &g = state().Grid1;
    Receipt::Content c;
    c.pharmacy = m_receiptSettings.pharmacy;
    c.training = m_receiptSettings.training;
    c.nif = m_ticketJournal.settings().nif;
    c.number = number;
    c.date = TicketJournal::dateOfDay(dayName);
    c.time = Clock::timeText();
    for (int r = 1; r <= lastRow(); ++r) {
        c.lines.append({ g.text(r, Description).trimmed(), g.text(r, Units).trimmed(), g.text(r, Pvp).trimmed(),
            g.text(r, Amount).trimmed() });
    }
    c.total = total;
    c.till = Money::fromText(answer.first);
    c.client = answer.second.toUpper();
    return c;
}

bool SaleProcedures::printLastReceipt()
{
    if (m_lastReceipt.number.isEmpty())
        return false;
    const QString folder = m_files.workPath(QStringLiteral("\\datos\\recibos"));
    const QString pdfPath = folder + u'/' + m_lastReceipt.number + QStringLiteral(".pdf");
    const bool pdf = m_receiptSettings.printer == NotePrinterBackend::pdfChoice();
    QString error;
    if (pdf && !SafeFile::makeFolder(folder, true))
        error = QStringLiteral("No se puede crear la carpeta ") + folder;
    if (error.isEmpty()) {
        error = m_station.printers().printReceipt(
            m_receiptSettings.printer, Receipt::lines(m_lastReceipt), Receipt::qrPayload(m_lastReceipt), pdfPath);
    }
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Problema de Impresora"),
            QStringLiteral("No se puede imprimir el recibo"), error,
            QStringLiteral("La venta está cobrada; puede reimprimir el recibo"));
        return false;
    }
    return true;
}

// ----- Entering and leaving the sale

void SaleProcedures::recoverInterruptedWork()
{
    m_receiptSettings = Receipt::Settings::load(m_station.paths().program(QStringLiteral("station.ini")));
    m_ticketJournal.setSettings(
        TicketJournal::Settings::load(m_station.paths().program(QStringLiteral("station.ini"))));
    const SaleJournal::Recovery done = m_journal.recover();
    // A sale the crash kept out of the ticket journal gets its record now.
    QString journalError;
    const QStringList recovered = m_ticketJournal.recover(&journalError);
    const QString recoveredText = recovered.join(QStringLiteral(", "));
    if (!done.chargedSale.isEmpty()) {
        // The header holds the day, the time and the total in fixed places.
        // The journal's recovered records go in the same message.
        const QString time = done.chargedSale.mid(20, 10).trimmed();
        const QString total = done.chargedSale.mid(30, 10).trimmed();
        QString sale = QStringLiteral("Venta de las %1, total %2 €").arg(time, total);
        if (!recovered.isEmpty())
            sale += QStringLiteral("; en el diario como %1 (recuperada)").arg(recoveredText);
        m_station.ui().ReAlerta(QStringLiteral("Venta cobrada"),
            QStringLiteral("Se ha completado el cobro que se interrumpió al cerrarse el programa"), sale,
            QStringLiteral("Está en VenDido y en el ticket del día: no la cobre otra vez"));
    } else if (!recovered.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Diario de tickets"),
            QStringLiteral("Se han añadido al diario ventas que quedaron sin registro al cerrarse el programa"),
            recoveredText, QStringLiteral("Quedan marcadas como recuperadas"));
    }
    if (!done.errors.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Ventas"),
            QStringLiteral("No se puede completar una operación interrumpida"), done.errors.join(u'\n'),
            QStringLiteral("Se intentará de nuevo al entrar en ventas"));
    }
    if (!journalError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Diario de tickets"),
            QStringLiteral("No se pueden añadir al diario las ventas sin registro"), journalError,
            QStringLiteral("Se intentará de nuevo al entrar en ventas"));
    }
    const QString exported = ExportForm::finishInterruptedExport(m_station.paths());
    if (!exported.isEmpty())
        m_station.ui().ReAlerta(QStringLiteral("Exportación"),
            QStringLiteral("La exportación a QualdoVisual se interrumpió"), exported, QString());
    if (!m_journalChecked) {
        // Once per start: a broken chain is told, not repeated at every sale.
        m_journalChecked = true;
        const TicketJournal::Check check = m_ticketJournal.verify();
        if (!check.ok) {
            m_station.ui().ReAlerta(QStringLiteral("Diario de tickets"),
                QStringLiteral("El diario de tickets no cuadra: se ha cambiado un ticket o un registro"),
                QStringLiteral("Primer registro roto: %1 (%2)").arg(check.number, check.problem),
                QStringLiteral("Avise al responsable; compruébelo con qualdomini-tool verify-journal"));
        }
    }
}

void SaleProcedures::Option20()
{
    recoverInterruptedWork();
    StationState &s = state();
    m_settings = SaleSettings::load(m_station.paths().program(QStringLiteral("station.ini")));
    GridTable &g = s.Grid1;
    SaleLine::setUpGrid(g, s.Grid1Width);
    for (int c = 0; c < kColumns; ++c)
        g.setForeColor(0, c, kDefaultColor);
    s.control(Control::SumaT).visible = true;
    // The sale is nobody's prescription: the tabs forget the last patient.
    s.clearPatientScreen();
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].visible = false;
    for (int b = 11; b <= 22; ++b)
        s.Toolbar1[b].visible = true;
    s.control(Control::logo).visible = false;
    s.control(Control::Totales).text.clear();
    s.control(Control::Desde).text.clear();
    g.setVisible(false);

    QString error;
    const QList<SaleFiles::SavedLine> saved = m_files.readSavedSale(&error);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(
            QStringLiteral("Venta guardada"), QStringLiteral("No se puede leer VenTmp"), error, QString());
    }
    QStringList outOfRange;
    for (const SaleFiles::SavedLine &line : saved) {
        const int row = g.rows();
        for (int c : { Pvp, ContributionPerUnit, Amount }) {
            if (!Money::inRange(line.texts.at(c)))
                outOfRange.append(QString::number(row) + u' ' + line.texts.at(Description).trimmed());
        }
        g.setRows(row + 1);
        for (int c = 0; c < kColumns; ++c) {
            if (line.color != 0)
                g.setForeColor(row, c, line.color);
            g.setText(row, c, line.texts.at(c));
        }
        g.setForeColor(row, Mark, kMagenta);
    }
    if (lastRow() >= 1)
        s.control(Control::Desde).text = QString::number(lastRow());
    if (!outOfRange.isEmpty()) {
        outOfRange.removeDuplicates();
        m_station.ui().ReAlerta(QStringLiteral("Venta guardada"),
            QStringLiteral("Hay importes fuera de rango en VenTmp"), outOfRange.join(u'\n'),
            QStringLiteral("Elimine esas líneas y vuelva a pasar los productos"));
    }

    passDispensations();

    g.setVisible(true);
    g.setRow(lastRow());
    s.RememberedRow = lastRow();
    if (lastRow() >= 1) {
        showInSaleToolbar();
        // A sale whose lines are all typed can be charged or left at once:
        // typing its last line again would only change that line's type.
        if (!g.text(lastRow(), PrescriptionType).isEmpty()) {
            s.Toolbar1[20].enabled = true;
            s.Toolbar1[21].enabled = true;
        }
    } else {
        showNoLineToolbar();
    }
}

void SaleProcedures::passDispensations()
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    QString error;
    const QList<QByteArray> lines = m_files.readHandOver(&error);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(
            QStringLiteral("Dispensaciones"), QStringLiteral("No se puede leer Dispensado.txt"), error, QString());
        return;
    }
    if (lines.isEmpty())
        return;

    // What the sale was before the packs came in, to go back to it when
    // they cannot be saved with it.
    const int rowsBefore = g.rows();
    const QString desdeBefore = s.control(Control::Desde).text;
    const QByteArray savedBefore = SafeFile::read(m_files.savedSalePath());
    auto takeBack = [&] {
        g.setRows(rowsBefore);
        g.setRow(rowsBefore - 1);
        s.control(Control::Desde).text = desdeBefore;
    };

    QList<QByteArray> kept;
    QList<QByteArray> taken;
    QStringList notPassed;
    QStringList noPacks;
    int function = 1;
    for (const QByteArray &line : lines) {
        const HandOverRecord record = HandOverRecord::parse(line);
        if (record.packs <= 0) {
            // A dispensed line without packs is not for the sale, but it is
            // not dropped either: it stays for the pharmacist to look at.
            kept.append(line);
            noPacks.append(record.nationalCode + u' ' + record.description.trimmed() + QStringLiteral(" (envases: \"")
                + TextCodec::fromCp1252(line.mid(171, 2)) + QStringLiteral("\")"));
            continue;
        }
        if (!VENDER(record.nationalCode)) {
            // The pack was dispensed: it stays in the file until its code can
            // pass into a sale.
            kept.append(line);
            notPassed.append(record.nationalCode + u' ' + record.description.trimmed() + QStringLiteral(" (")
                + QString::number(record.packs) + QStringLiteral(" env.)"));
            continue;
        }
        const int row = lastRow();
        // Document, CIP and name go on as cut, with their padding: they
        // travel to the management program in VenDido.
        g.setText(row, Document, record.billingDocument);
        g.setText(row, Units, QString::number(record.packs));
        g.setText(row, Cip, record.cip);
        g.setText(row, Patient, record.patientName);
        g.setText(row, PrescriptionData, u'M' + record.co + u'C' + record.ci + u'S' + record.cs);
        const QString regime = record.regime.trimmed();
        if (regime == u"REG_PACIENTE_1")
            function = 2;
        else if (regime == u"REG_PACIENTE_2")
            function = 4;
        else if (regime == u"REG_PACIENTE_3")
            function = 6;
        g.setRow(row);
        funcionesVenta(function);
        taken.append(line);
    }

    // The dispensed lines live only in the grid from here on: save them with
    // the sale before they leave Dispensado.txt, so that a crash loses none,
    // and note the step first, so that a crash between the two writes doubles
    // none. When the sale cannot be saved the packs stay where they were.
    if (!taken.isEmpty()) {
        const QByteArray savedSale = SaleFiles::savedSaleBytes(g);
        QString error = m_journal.beginTake(taken, savedSale);
        if (error.isEmpty()) {
            FaultPoint::reach("take.intent");
            error = SafeFile::writeWhole(m_files.savedSalePath(), savedSale, true);
            if (!error.isEmpty())
                m_journal.end(m_journal.takeIntentPath());
        }
        if (!error.isEmpty()) {
            takeBack();
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones"), QStringLiteral("No se puede guardar VenTmp"),
                error,
                QStringLiteral(
                    "Los envases siguen en Dispensado.txt y pasarán a ventas cuando se pueda guardar la venta"));
            return;
        }
        FaultPoint::reach("take.ventmp");
        error = m_files.rewriteHandOver(kept);
        if (error.isEmpty()) {
            FaultPoint::reach("take.dispensado");
            m_journal.end(m_journal.takeIntentPath());
        } else if (SafeFile::writeWhole(m_files.savedSalePath(), savedBefore, true).isEmpty()) {
            m_journal.end(m_journal.takeIntentPath());
            takeBack();
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones"),
                QStringLiteral("No se puede vaciar Dispensado.txt"), error,
                QStringLiteral("Los envases siguen en Dispensado.txt y pasarán a ventas cuando se pueda guardar"));
            return;
        } else {
            // Neither file can be written: the intent stays, and the next
            // entry into the sale takes the packs out of Dispensado.txt.
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones"),
                QStringLiteral("No se puede vaciar Dispensado.txt"), error,
                QStringLiteral("Se vaciará al volver a entrar en ventas"));
        }
    }
    if (!notPassed.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Envases sin pasar a ventas"), notPassed.join(u'\n'),
            QStringLiteral("No están en su base de datos.\nSiguen guardados en Dispensado.txt"),
            QStringLiteral("Pasarán a ventas cuando su código esté en la base de datos"));
    }
    if (!noPacks.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Envases sin pasar a ventas"), noPacks.join(u'\n'),
            QStringLiteral("El número de envases no es válido.\nSiguen guardados en Dispensado.txt"),
            QStringLiteral("Revíselos con el programa de gestión"));
    }
}

void SaleProcedures::Option21()
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    const int last = lastRow();
    if (last >= 1 && g.text(last, PrescriptionType).isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Faltan Aportaciones"),
            QStringLiteral("Indique antes la aportación de estos productos"), QString(), QString());
        return;
    }
    recoverInterruptedWork();
    // The grid goes to the e-prescription view: the sale must be on disk
    // before it leaves the screen.
    const QString error = m_files.writeSavedSale(g);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("No se puede guardar la venta"), QStringLiteral("VenTmp"), error,
            QStringLiteral("La venta sigue en pantalla"));
        return;
    }
    FaultPoint::reach("leave.ventmp");
    s.control(Control::CIPX).text = QStringLiteral(" Teclee un CIP o lea la Tarjeta Sanitaria");
    for (int r = 1; r <= last; ++r) {
        // The column holds the CIP as cut from Dispensado.txt: its padding
        // is not part of the patient's code, and a blank one names no patient.
        const QString cip = g.text(r, Cip).trimmed();
        if (!cip.isEmpty())
            s.CurrentCip = cip;
    }

    for (int b = 11; b <= 26; ++b)
        s.Toolbar1[b].visible = false;
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].visible = true;
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    g.setVisible(false);
    s.SaleMode.clear();
    s.SSTab1 = 0;
    s.control(Control::Label5_0).text.clear();
    s.control(Control::Label5_1).text.clear();
    s.control(Control::Frame5).visible = true;
    s.control(Control::SumaT).visible = false;

    if (!s.CurrentCip.isEmpty()) {
        s.control(Control::CIPX).text = s.CurrentCip;
        s.Toolbar1[1].enabled = true;
        m_station.acc(0);
    }
    s.caption = QStringLiteral("Receta electrónica SESCAM Castilla-La Mancha");
}

// ----- Toolbar states

void SaleProcedures::showInSaleToolbar()
{
    auto &t = state().Toolbar1;
    for (int b = 11; b <= 18; ++b)
        t[b].visible = t[b].enabled = true;
    t[20].visible = true;
    t[20].enabled = false;
    // F11 always answers in the sale (it leaves, or says which lines still
    // need their contribution): its button shows it.
    t[21].visible = t[21].enabled = true;
    for (int b : { 19, 22, 23, 24, 25, 26 })
        t[b].visible = false;
}

void SaleProcedures::showTypedToolbar()
{
    auto &t = state().Toolbar1;
    for (int b : { 11, 12, 13, 14, 15, 16, 17, 18, 20, 21 })
        t[b].visible = t[b].enabled = true;
    for (int b : { 19, 22, 23, 24, 25, 26 })
        t[b].visible = false;
}

void SaleProcedures::showNoLineToolbar()
{
    auto &t = state().Toolbar1;
    for (int b : { 19, 22, 23, 24, 25, 26 })
        t[b].visible = t[b].enabled = true;
    for (int b = 11; b <= 18; ++b)
        t[b].visible = t[b].enabled = false;
    t[20].visible = false;
}

void SaleProcedures::showChargedToolbar()
{
    auto &t = state().Toolbar1;
    for (int b = 22; b <= 26; ++b)
        t[b].visible = t[b].enabled = true;
    for (int b = 11; b <= 21; ++b) {
        t[b].visible = false;
        // F9 keeps opening the manual.
        if (b != 20 && b != 19)
            t[b].enabled = false;
    }
}
