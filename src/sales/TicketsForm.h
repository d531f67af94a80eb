#pragma once

#include "core/Money.h"
#include "core/StationPaths.h"
#include "DayClosing.h"
#include "shell/GridTable.h"
#include "TicketDay.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The tickets window without its widgets: the ticket files of "\datos\tickets"
// (File1), the grid Vdx, the day's totals in Frame1, the start time and the
// order proposal. It only reads the ticket files; the proposal can be saved
// under "\datos\pedidos".
class TicketsForm
{
public:
    // Frame1 shown for the till and tickets of a day, hidden when the window
    // is opened to make an order.
    TicketsForm(const StationPaths &paths, bool frame1Shown);

    static constexpr qint64 kShade = 0xC0FFFF;
    static constexpr int kTicketColumns = 10;
    static constexpr int kProposalColumns = 5;
    static constexpr int kPedirColumn = 4;

    // File1: the names of the ticket files, in name (and so date) order.
    const QStringList &File1() const { return m_files; }
    int fileIndex() const { return m_fileIndex; }
    void refreshFiles();

    // The first tick of the window's timer: the most recent day is loaded.
    void Timer1Tick();
    // Double click or Enter on a file.
    void loadFile(int index);

    const GridTable &Vdx() const { return m_grid; }
    GridTable &Vdx() { return m_grid; }
    QString caption() const { return m_caption; }
    bool frame1Visible() const { return m_frame1Shown; }
    // The three amounts of Frame1: Ventas, Caja, Pendiente clientes.
    QString Label3(int index) const;
    QString startTime() const { return m_startTime; }
    // Sale totals of the loaded day by hour, for the chart beside the totals.
    const QList<Money> &salesByHour() const { return m_day.byHour(); }

    // What went wrong in the last load, for the message window; empty when
    // the whole file was read.
    QString problem() const { return m_problem; }

    // A click on a row of the grid (rows from 1).
    void VdxClick(int row);

    // Command1, "Propuesta de Pedido".
    void Command1Click();
    bool proposalShown() const { return m_proposal; }

    // The quantity to order of a proposal row, as the pharmacist types it.
    void setPedir(int row, const QString &text);

    struct OrderLine
    {
        QString code;
        QString description;
        qint64 sold = 0;
        qint64 toOrder = 0;
    };
    QList<OrderLine> orderLines() const;

    // What the window shows as text, for the clipboard: the grid's rows with
    // tabs between cells (header first) and, with Frame1 shown, the totals.
    QString copyText() const;

    // "Guardar pedido": the proposal as a CSV file (UTF-8, semicolons) in
    // "\datos\pedidos", named by the date and time given. Returns an empty
    // string on success, else the reason; *path gets the file written.
    QString saveOrder(const QDateTime &when, QString *path) const;
    QString orderFolder() const;
    static QString orderBaseName(const QDateTime &when);
    // The proposal as lines of text for the note printer.
    QStringList orderPrintLines() const;

    // "Cierre": the closing report of the day loaded, recorded in the ticket
    // journal unless the day was closed before. Empty on success.
    QString closeDay(DayClosing::Report *report) const;
    QString dayName() const { return m_dayName; }

private:
    void showTicketDay(const QString &fileName);
    void readProposalFrom(int firstRow);

    StationPaths m_paths;
    bool m_frame1Shown;
    QStringList m_files;
    int m_fileIndex = -1;
    GridTable m_grid;
    TicketDay m_day;
    QString m_dayName;
    QString m_caption;
    QString m_startTime;
    QString m_problem;
    bool m_proposal = false;
};
