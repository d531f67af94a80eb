#pragma once

#include "sales/TicketsForm.h"

#include <QDialog>

#include <functional>

class GridModel;
class HourlyChart;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class StationLogic;

// The tickets of a day with the till totals ("Caja&Tiket"), or the order
// proposal built from them ("Hacer Pedido"): the ticket files in File1, the
// grid Vdx, the totals in Frame1 and Command1 for the proposal.
class ReTickets : public QDialog
{
    Q_OBJECT

public:
    ReTickets(StationLogic &station, bool frame1Shown, QWidget *parent = nullptr);
    ~ReTickets() override;

    TicketsForm &form() { return m_form; }

    // The first tick of the window's timer: the last day is loaded.
    void Timer1Tick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadFile(int index);
    void command1Click();
    void saveOrder();
    void printOrder(bool pdf);
    void closeDay();
    void printClosing(const DayClosing::Report &report, bool pdf);
    // Prints a note's lines on the note printer, or keeps them as pdfName in
    // folder; "what" titles the alerts ("Pedido", "Cierre").
    void printNote(bool pdf, const QString &what, const QString &folder, const QString &pdfName,
        const std::function<QStringList()> &lines);
    void refresh();
    void showProblem();

    StationLogic &m_station;
    TicketsForm m_form;
    bool m_ticked = false;
    QString m_savedBase;
    QListWidget *m_file1;
    QTableView *m_vdx;
    GridModel *m_model;
    QFrame *m_frame1;
    QLabel *m_label3[3];
    HourlyChart *m_chart;
    QPushButton *m_command1;
    QPushButton *m_save;
    QPushButton *m_print;
    QPushButton *m_pdf;
    QPushButton *m_cierre;
};
