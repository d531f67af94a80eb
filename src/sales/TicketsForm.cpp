/*
 * Lists the day ticket files, loads one into a TicketDay and shows it in a grid, and can replace
 * that grid with an order proposal built from the loaded day's item rows from a chosen time
 * onwards plus every later file. refreshFiles and loadFile set m_fileIndex and m_day, which
 * VdxClick, Command1Click and closeDay rely on. Once m_proposal is set, clicks on rows and the
 * closing are refused until loadFile runs again. The PEDIR column is edited through setPedir and
 * read back by orderLines, which feeds both saveOrder's CSV and orderPrintLines.
 */
#include "TicketsForm.h"

#include "core/BasicNumber.h"
#include "core/SafeFile.h"
#include "OrderProposal.h"
#include "TicketFileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The header texts also fix the column widths in ticketGrid, so their trailing spaces matter;
// columns 0-3 take ticket rows and 4-9 item rows in showTicketDay.
const QStringList kTicketHeaders = {
    QStringLiteral("Hora  "),
    QStringLiteral("Importe  "),
    QStringLiteral("A Caja   "),
    QStringLiteral("Cliente    "),
    QStringLiteral("C.N.   "),
    QStringLiteral("Descripción "),
    QStringLiteral("PVP     "),
    QStringLiteral("UNI"),
    QStringLiteral("Rec"),
    QStringLiteral("Aportac."),
};

QStringList proposalHeaders()
{
    // Column 1 has a blank header and is never filled; the description header is padded by 30
    // spaces so its column is 41 × 100 + 100 = 4200 twips wide.
    return { QStringLiteral("Código   "), QStringLiteral(" "), QStringLiteral("Descripción") + QString(30, u' '),
        QStringLiteral("Venta+Encargo"), QStringLiteral("PEDIR   ") };
}

// The ticket columns, each as wide as its header in characters × 100 twips.
GridTable ticketGrid()
{
    GridTable grid(TicketsForm::kTicketColumns);
    for (int c = 0; c < TicketsForm::kTicketColumns; ++c) {
        grid.setText(0, c, kTicketHeaders.at(c));
        // For example "Importe  " has 9 characters, so its column is 900 twips.
        grid.setColumnWidth(c, int(kTicketHeaders.at(c).size()) * 100);
    }
    return grid;
}

const QString kTicketsCaption = QStringLiteral("Caja y Tickets del día ");
const QString kOrderCaption = QStringLiteral("Hacer pedido con lo vendido + los encargos desde el día ");

// A CSV field: quoted when it holds the separator, a quote or a line end.
QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    // Quotes inside are doubled before wrapping, so ab"c becomes "ab""c".
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

TicketsForm::TicketsForm(const StationPaths &paths, bool frame1Shown)
    : m_paths(paths)
    , m_frame1Shown(frame1Shown)
    , m_grid(ticketGrid())
{
    // No file is loaded here, so m_fileIndex stays -1 and Command1Click does nothing until
    // loadFile succeeds.
    refreshFiles();
}

void TicketsForm::refreshFiles()
{
    const QDir dir(m_paths.program(QStringLiteral("\\datos\\tickets")));
    // Sorting by name ignoring case puts names of the form AAAAMMDD in date order, which
    // Timer1Tick and Command1Click depend on.
    m_files = dir.entryList({ QStringLiteral("*.tk") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // An index past the shrunken list is dropped to -1 rather than clamped; m_day and the grid
    // still hold the old day.
    if (m_fileIndex >= m_files.size())
        m_fileIndex = -1;
}

void TicketsForm::Timer1Tick()
{
    refreshFiles();
    // The last name is the newest day; an empty folder loads nothing.
    if (!m_files.isEmpty())
        loadFile(int(m_files.size()) - 1);
}

QString TicketsForm::Label3(int index) const
{
    switch (index) {
    case 0:
        return m_day.ventas().toString();
    case 1:
        return m_day.caja().toString();
    case 2:
        return m_day.pendiente().toString();
    default:
        return {};
    }
}

void TicketsForm::loadFile(int index)
{
    // An index out of range leaves every field as it was.
    if (index < 0 || index >= m_files.size())
        return;
    m_fileIndex = index;
    // Loading always returns to the ticket view, leaving any proposal.
    m_proposal = false;
    m_problem.clear();
    const QString fileName = m_files.at(index);
    QByteArray bytes;
    // A failed read only records the message: parsing and display still run on whatever bytes
    // holds.
    if (!TicketFileReading::readInto(
            StationPaths::resolveUnder(m_paths.program(QStringLiteral("\\datos\\tickets")), fileName), &bytes))
        m_problem = QStringLiteral("No se puede leer el fichero de tickets ") + fileName;
    m_day = TicketDay::parse(bytes);
    // A list of unreadable records replaces any earlier read message, since both are kept in
    // m_problem.
    if (!m_day.malformedRecords().isEmpty()) {
        QStringList numbers;
        for (const int n : m_day.malformedRecords())
            numbers.append(QString::number(n));
        m_problem = QStringLiteral("El fichero de tickets ") + fileName
            + QStringLiteral(" tiene registros que no se pueden leer (número ") + numbers.join(QStringLiteral(", "))
            + QStringLiteral("). Se muestra el resto.");
    }
    showTicketDay(fileName);
}

void TicketsForm::showTicketDay(const QString &fileName)
{
    // The day name is the first eight characters of the file name.
    m_dayName = fileName.left(8);
    // The start time is the day's first time until VdxClick picks another.
    m_startTime = m_day.firstTime();
    m_caption = (m_frame1Shown ? kTicketsCaption : kOrderCaption) + m_dayName;

    // The grid is rebuilt from scratch so a proposal or a longer earlier day leaves no rows,
    // widths or shading behind.
    m_grid = ticketGrid();
    const QList<TicketDay::Row> &rows = m_day.rows();
    // Row 0 is the header, so data row i sits at grid row i + 1.
    m_grid.setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const TicketDay::Row &r = rows.at(i);
        const int row = i + 1;
        // Item rows leave the time column empty, which VdxClick uses to ignore them as start
        // times.
        if (r.isTicket) {
            m_grid.setText(row, 0, r.hora);
            m_grid.setText(row, 1, r.importe);
            m_grid.setText(row, 2, r.aCaja);
            m_grid.setText(row, 3, r.cliente);
        } else {
            m_grid.setText(row, 4, r.code);
            m_grid.setText(row, 5, r.description);
            m_grid.setText(row, 6, r.pvp);
            m_grid.setText(row, 7, r.units);
            m_grid.setText(row, 8, r.rec);
            m_grid.setText(row, 9, r.aportac);
        }
        // Rows of even ticket numbers are shaded across all columns, so tickets 2, 4, 6 stand out
        // from 1, 3, 5; rows with ticket 0 are never shaded.
        if (r.ticket > 0 && r.ticket % 2 == 0) {
            for (int c = 0; c < kTicketColumns; ++c)
                m_grid.setBackColor(row, c, kShade);
        }
    }
    m_grid.setRow(rows.isEmpty() ? 0 : 1);
    m_grid.setCol(0);
    // The caption is cut to 64 characters before the time is added; VdxClick rebuilds it from the
    // constant, so times never pile up.
    if (!m_frame1Shown)
        m_caption = m_caption.left(64) + QStringLiteral(" a las ") + m_startTime;
}

void TicketsForm::VdxClick(int row)
{
    // In proposal mode the grid holds proposal rows, so clicks there must not touch the start
    // time.
    if (m_proposal || row < 1 || row >= m_grid.rows())
        return;
    m_grid.setRow(row);
    const QString hora = m_grid.text(row, 0);
    if (hora.isEmpty())
        return;
    // Command1Click later looks for the first ticket row with exactly this time.
    m_startTime = hora;
    // The order caption names the time the proposal starts from.
    if (!m_frame1Shown)
        m_caption = QString(kOrderCaption + m_dayName).left(64) + QStringLiteral(" a las ") + m_startTime;
}

void TicketsForm::Command1Click()
{
    if (m_proposal || m_fileIndex < 0)
        return;
    OrderProposal proposal;
    // first counts from 1; when no ticket row matches the start time it stays 1 and the whole day
    // is counted. If the match is rows[4], first becomes 5 and the loop below starts at index 4,
    // including that ticket's own items.
    int first = 1;
    const QList<TicketDay::Row> &rows = m_day.rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).isTicket && rows.at(i).hora == m_startTime) {
            first = i + 1;
            break;
        }
    }
    for (int i = first - 1; i < rows.size(); ++i) {
        const TicketDay::Row &r = rows.at(i);
        // Only item rows with a code are counted; units go through TicketDay::unitCount.
        if (!r.isTicket && !r.code.isEmpty())
            proposal.add(r.description, r.code, TicketDay::unitCount(r.units));
    }
    // The names come from the folder's listing, so they need no matching.
    const QString folder = m_paths.program(QStringLiteral("\\datos\\tickets")) + u'/';
    QStringList paths;
    // Only whole later files are added, since names sort by day.
    for (int f = m_fileIndex + 1; f < m_files.size(); ++f)
        paths.append(folder + m_files.at(f));
    const int unread = TicketFileReading::addToProposal(paths, &proposal);
    // A non-negative result is read as a position in paths: with m_fileIndex 3 and result 1 the
    // message names m_files[5].
    if (unread >= 0)
        m_problem = QStringLiteral("No se puede leer el fichero de tickets ") + m_files.at(m_fileIndex + 1 + unread)
            + QStringLiteral("; la propuesta no incluye ese día.");

    const QStringList headers = proposalHeaders();
    const QList<OrderProposal::Entry> entries = proposal.entries();
    // Replacing the grid hides the ticket view until loadFile runs again.
    m_grid = GridTable(kProposalColumns);
    m_grid.setRows(int(entries.size()) + 1);
    for (int c = 0; c < kProposalColumns; ++c) {
        m_grid.setText(0, c, headers.at(c));
        // For example "PEDIR   " has 8 characters, giving 900 twips.
        m_grid.setColumnWidth(c, int(headers.at(c).size()) * 100 + 100);
    }
    for (int i = 0; i < entries.size(); ++i) {
        const OrderProposal::Entry &e = entries.at(i);
        const int row = i + 1;
        m_grid.setText(row, 0, e.code);
        m_grid.setText(row, 2, e.description);
        const QString units = QString::number(e.units);
        m_grid.setText(row, 3, units);
        // PEDIR starts equal to the counted units and is the only shaded column.
        m_grid.setText(row, kPedirColumn, units);
        m_grid.setBackColor(row, kPedirColumn, kShade);
    }
    // Keeps the last 34 characters of the caption shown before.
    m_caption = QStringLiteral("Propuesta ") + m_caption.right(34);
    m_grid.setRow(entries.isEmpty() ? 0 : 1);
    m_grid.setCol(kPedirColumn);
    // The flag is set last; setPedir, orderLines and saveOrder refuse to work without it.
    m_proposal = true;
}

void TicketsForm::setPedir(int row, const QString &text)
{
    if (!m_proposal || row < 1 || row >= m_grid.rows())
        return;
    // The typed text is read with basicVal, rounded and floored at zero: a value read as 2.6
    // becomes 3 and a negative value becomes 0.
    m_grid.setText(row, kPedirColumn, QString::number(std::max<qint64>(0, std::llround(basicVal(text)))));
}

QList<TicketsForm::OrderLine> TicketsForm::orderLines() const
{
    QList<OrderLine> lines;
    if (!m_proposal)
        return lines;
    // Row 0 is the header; values are parsed back from the cell texts, so they are whatever
    // setPedir last wrote.
    for (int row = 1; row < m_grid.rows(); ++row) {
        OrderLine line;
        line.code = m_grid.text(row, 0);
        line.description = m_grid.text(row, 2);
        line.sold = std::llround(basicVal(m_grid.text(row, 3)));
        line.toOrder = std::llround(basicVal(m_grid.text(row, kPedirColumn)));
        lines.append(line);
    }
    return lines;
}

QString TicketsForm::copyText() const
{
    QString text = m_caption + QStringLiteral("\n");
    for (int row = 0; row < m_grid.rows(); ++row) {
        QStringList cells;
        for (int c = 0; c < m_grid.columns(); ++c)
            cells.append(m_grid.text(row, c).trimmed());
        text += cells.join(u'\t') + u'\n';
    }
    // The totals belong to the ticket view, so a proposal copies only its grid.
    if (m_frame1Shown && !m_proposal) {
        text += QStringLiteral("Ventas:\t") + Label3(0) + QStringLiteral("\nCaja:\t") + Label3(1)
            + QStringLiteral("\nPendiente clientes:\t") + Label3(2) + u'\n';
    }
    return text;
}

QString TicketsForm::orderFolder() const
{
    return m_paths.program(QStringLiteral("\\datos\\pedidos"));
}

QString TicketsForm::orderBaseName(const QDateTime &when)
{
    // A time of 13:05:09 gives a name ending in -130509.
    return QStringLiteral("pedido-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString TicketsForm::saveOrder(const QDateTime &when, QString *path) const
{
    if (!m_proposal)
        return QStringLiteral("No hay propuesta de pedido que guardar.");
    // Lines end in CRLF; text fields go through csvField, numbers are written bare.
    QString text = QStringLiteral("Código;Descripción;Vendido;Pedir\r\n");
    for (const OrderLine &line : orderLines()) {
        text += csvField(line.code) + u';' + csvField(line.description) + u';' + QString::number(line.sold) + u';'
            + QString::number(line.toOrder) + QStringLiteral("\r\n");
    }
    // The folder is made before writing, and a failure returns before any file is touched.
    if (!SafeFile::makeFolder(orderFolder()))
        return QStringLiteral("No se puede crear la carpeta ") + orderFolder();
    const QString file = orderFolder() + u'/' + orderBaseName(when) + QStringLiteral(".csv");
    const QString error = SafeFile::writeWhole(file, text.toUtf8());
    // *path is only set when the write succeeded.
    if (error.isEmpty() && path)
        *path = file;
    return error;
}

QStringList TicketsForm::orderPrintLines() const
{
    QStringList lines;
    lines.append(m_caption);
    lines.append(QString());
    lines.append(QStringLiteral("Código Descripción                     Vendido  Pedir"));
    for (const OrderLine &line : orderLines()) {
        // Lines with nothing to order are printed nowhere, though saveOrder still writes them.
        if (line.toOrder <= 0)
            continue;
        // Code is cut or padded to 6 characters, description to 30, sold and order right-aligned
        // in 8 and 6, in line with the header above.
        lines.append(line.code.leftJustified(6, u' ', true) + u' ' + line.description.leftJustified(30, u' ', true)
            + u' ' + QString::number(line.sold).rightJustified(8) + u' '
            + QString::number(line.toOrder).rightJustified(6));
    }
    return lines;
}

QString TicketsForm::closeDay(DayClosing::Report *report) const
{
    if (m_dayName.isEmpty() || m_proposal)
        return QStringLiteral("No hay ningún día de tickets cargado");
    const SaleFiles files(m_paths);
    // TicketJournal keeps a reference to its SaleFiles, so files is declared first and both live
    // only for this call; the settings are read from station.ini on every closing.
    const TicketJournal journal(files, TicketJournal::Settings::load(m_paths.program(QStringLiteral("station.ini"))));
    return DayClosing::close(journal, m_dayName, m_day, report);
}
