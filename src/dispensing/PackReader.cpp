/*
 * Checks packs read from 2D codes and keeps their traceability record. check parses the entry with
 * the separator set in station.ini and refuses misreads, expired packs and a GTIN and serial
 * already read in the same visit. taken then records the pack and writes a log line with no
 * document. A visit is the current CIP or the sale, and changing it forgets the packs taken.
 * confirmed logs each confirmed pack with its document and forgets the rest, visitPacks lists
 * those not yet confirmed, and recovered logs a note's packs not yet in the log.
 */
#include "PackReader.h"

#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "ScannerSettings.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"
#include "TraceabilityLog.h"

#include <QHash>

namespace {

const QString kSale = QStringLiteral("VENTA");

QString packTitle(const PackReader::Pack &pack)
{
    const QString code = pack.code.isEmpty() ? pack.read.gtin : pack.code;
    return QStringLiteral("CN ") + code + QStringLiteral("\nLote ") + pack.read.batch;
}

} // namespace

PackReader::PackReader(StationLogic &station)
    : m_station(station)
{
}

QString PackReader::visitKey(bool saleFace) const
{
    // "VENTA" stands for the sale face, otherwise "CIP " and the current CIP.
    return saleFace ? kSale : QStringLiteral("CIP ") + m_station.state().CurrentCip;
}

void PackReader::enterVisit(bool saleFace)
{
    const QString key = visitKey(saleFace);
    // Moving to another patient, or between sale and pending view, forgets the packs taken, so
    // their serials may be read again there.
    if (key != m_visit) {
        m_visit = key;
        m_taken.clear();
    }
    if (!saleFace)
        return;
    // A line taken back from the sale gives its pack back: it may be read
    // again. An empty grid is a new sale.
    const int rows = m_station.state().Grid1.rows();
    // A pack taken on sale row 3, for one, is dropped once the grid has three rows or fewer.
    m_taken.removeIf([rows](const TakenPack &t) { return t.saleRow >= rows; });
}

void PackReader::newVisit()
{
    m_visit.clear();
    m_taken.clear();
}

std::optional<PackReader::Pack> PackReader::check(const QString &entry, bool saleFace)
{
    Ui &ui = m_station.ui();
    // station.ini is read on every check, so a changed separator applies from the next read.
    const ScannerSettings settings = ScannerSettings::load(m_station.paths().program(QStringLiteral("station.ini")));
    Pack pack;
    pack.read = Gs1ElementString::parse(entry, settings.separator);
    // Each error stops the pack with its own alert; Malformed and NotElementString share one.
    switch (pack.read.error) {
    case Gs1ElementString::Error::None:
        break;
    case Gs1ElementString::Error::Ambiguous:
        ui.ReAlerta(QStringLiteral("Código 2D sin separadores"),
            QStringLiteral("No se puede separar el lote del número de serie"),
            QStringLiteral("Configure el lector para que envíe el separador de grupo\n"
                           "(carácter 29, o el sustituto indicado en station.ini)"),
            QStringLiteral("Vuelva a leer el envase"));
        return std::nullopt;
    case Gs1ElementString::Error::BadCheckDigit:
        misread(QStringLiteral("Dígito de control erróneo en ") + pack.read.gtin);
        return std::nullopt;
    case Gs1ElementString::Error::BadExpiry:
        misread(QStringLiteral("Fecha de caducidad errónea: ") + pack.read.expiryText);
        return std::nullopt;
    case Gs1ElementString::Error::Malformed:
    case Gs1ElementString::Error::NotElementString:
        misread(QStringLiteral("Código 2D ilegible"));
        return std::nullopt;
    }
    pack.code = pack.read.nationalCode();

    // A pack expiring today still passes; only a date before today refuses it.
    if (pack.read.expiry.isValid() && pack.read.expiry < Clock::today()) {
        ui.ReAlerta(QStringLiteral("Envase caducado"), packTitle(pack),
            QStringLiteral("Caducó el ") + Clock::shortDateText(pack.read.expiry),
            QStringLiteral("Retire este envase"));
        return std::nullopt;
    }

    enterVisit(saleFace);
    // Only a pack with a serial can be known as the same pack; one with no serial is never refused
    // as already read.
    if (!pack.read.serial.isEmpty()) {
        for (const TakenPack &t : std::as_const(m_taken)) {
            if (t.pack.read.gtin == pack.read.gtin && t.pack.read.serial == pack.read.serial) {
                ui.ReAlerta(QStringLiteral("Envase ya leído"),
                    packTitle(pack) + QStringLiteral("\nNº de serie ") + pack.read.serial,
                    saleFace ? QStringLiteral("Este mismo envase ya se ha pasado en esta venta")
                             : QStringLiteral("Este mismo envase ya se ha pasado en esta dispensación"),
                    QStringLiteral("Pase otro envase"));
                return std::nullopt;
            }
        }
    }
    return pack;
}

void PackReader::taken(const Pack &pack, bool saleFace)
{
    enterVisit(saleFace);
    TakenPack t;
    t.pack = pack;
    // On the sale face the pack records the grid's last row as its sale line; pending packs record
    // 0.
    t.saleRow = saleFace ? m_station.state().Grid1.rows() - 1 : 0;
    m_taken.append(t);
    // This first line has no document; confirmed writes another line that carries it.
    writeLog(pack, saleFace ? kSale : m_station.state().CurrentCip, QString());

    const QDate expiry = pack.read.expiry;
    // days counts from today: 0 for a pack expiring today, and −1 without expiry, which skips the
    // warning. With expiryWarningDays 30, a pack due in 12 days warns "Quedan 12 días".
    const int days = expiry.isValid() ? int(Clock::today().daysTo(expiry)) : -1;
    const ScannerSettings settings = ScannerSettings::load(m_station.paths().program(QStringLiteral("station.ini")));
    if (days >= 0 && days <= settings.expiryWarningDays) {
        m_station.ui().ReAlerta(QStringLiteral("Caducidad próxima"), packTitle(pack),
            QStringLiteral("Caduca el ") + Clock::shortDateText(expiry),
            days == 1 ? QStringLiteral("Queda 1 día") : QStringLiteral("Quedan %1 días").arg(days));
    }
}

void PackReader::confirmed(const QString &document)
{
    const StationState &s = m_station.state();
    // Acts only on a document while the visit is the pending view of the current CIP.
    if (document.isEmpty() || m_visit != visitKey(false))
        return;
    // Packs per code on the lines this document confirmed; a line refused and
    // taken back counts none.
    QHash<QString, int> confirmedPacks;
    const GridTable &g = s.Grid1;
    for (int i = 1; i < g.rows(); ++i) {
        if (g.text(i, 7) != document)
            continue;
        // A line's code is the one in column 3 when a pack was counted there, otherwise column 0.
        const QString code = g.text(i, 3).isEmpty() ? g.text(i, 0) : g.text(i, 3);
        confirmedPacks[code] += int(basicVal(g.text(i, 5)));
    }
    // Each confirmed pack of a code marks one taken pack, in the order taken: a line confirming 2
    // packs of a code taken 3 times marks the first two.
    for (TakenPack &t : m_taken) {
        if (t.confirmed || confirmedPacks.value(t.pack.code) < 1)
            continue;
        --confirmedPacks[t.pack.code];
        t.confirmed = true;
        writeLog(t.pack, s.CurrentCip, document);
    }
    // Taken packs this document did not confirm are forgotten.
    m_taken.removeIf([](const TakenPack &t) { return !t.confirmed; });
}

QList<ConfirmationNote::Pack> PackReader::visitPacks() const
{
    QList<ConfirmationNote::Pack> packs;
    // Outside the pending visit of the current CIP nothing is listed.
    if (m_visit != visitKey(false))
        return packs;
    const QString &cip = m_station.state().CurrentCip;
    const QDate day = Clock::now().date();
    for (const TakenPack &t : m_taken) {
        if (t.confirmed)
            continue;
        const Gs1ElementString &read = t.pack.read;
        packs.append({ day, cip, t.pack.code, read.gtin, read.batch, read.serial,
            read.expiry.isValid() ? Clock::shortDateText(read.expiry) : QString() });
    }
    return packs;
}

void PackReader::recovered(const ConfirmationNote &note, const QHash<QString, int> &handedOver)
{
    const QDateTime now = Clock::now();
    // handedOver caps how many of the note's packs are logged per code, in note order.
    QHash<QString, int> left = handedOver;
    // Today's log and the log of each day a note pack was taken are read, so a line written on any
    // of them is found.
    QList<QDate> days { now.date() };
    for (const ConfirmationNote::Pack &pack : note.packs) {
        if (pack.day.isValid() && !days.contains(pack.day))
            days.append(pack.day);
    }
    QList<QByteArray> logged;
    for (const QDate &day : days)
        logged += TraceabilityLog::entries(m_station.paths().program(TraceabilityLog::fileName(day)));
    for (const ConfirmationNote::Pack &pack : note.packs) {
        if (left.value(pack.nationalCode) < 1)
            continue;
        --left[pack.nationalCode];
        Pack taken;
        taken.code = pack.nationalCode;
        taken.read.gtin = pack.gtin;
        taken.read.batch = pack.batch;
        taken.read.serial = pack.serial;
        taken.read.expiry = QDate::fromString(pack.expiry, QStringLiteral("dd/MM/yyyy"));
        // A pack already logged with this document is skipped, so recovering the same note twice
        // writes nothing new.
        if (TraceabilityLog::holds(logged, pack.cip, taken.code, taken.read, note.document))
            continue;
        writeLog(taken, pack.cip, note.document);
    }
}

void PackReader::misread(const QString &what)
{
    m_station.ui().ReAlerta(QStringLiteral("Código de barras erróneo, vuelva a leerlo"), what, QString(), QString());
}

void PackReader::writeLog(const Pack &pack, const QString &cipOrSale, const QString &document)
{
    const QDateTime now = Clock::now();
    const QString path = m_station.paths().program(TraceabilityLog::fileName(now.date()));
    const QString error = TraceabilityLog::append(path, now, cipOrSale, pack.code, pack.read, document);
    // A failed write only alerts, asking for the batch and serial by hand; the pack stays taken.
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Error"),
            QStringLiteral("No se ha podido anotar el envase en el registro de trazabilidad"), error,
            QStringLiteral("Anote a mano el lote ") + pack.read.batch + QStringLiteral(" y el número de serie ")
                + pack.read.serial);
    }
}
