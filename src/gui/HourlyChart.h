#pragma once

#include "core/Money.h"

#include <QList>
#include <QWidget>

// A small bar chart of a day's sales by the hour they were charged, drawn
// beside the till totals.
class HourlyChart : public QWidget
{
    Q_OBJECT

public:
    explicit HourlyChart(QWidget *parent = nullptr);

    // 24 amounts, one per hour.
    void setSales(const QList<Money> &byHour);
    // The hours shown: the opening hours, widened to any hour with sales.
    int firstHour() const { return m_first; }
    int lastHour() const { return m_last; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Money> m_sales = QList<Money>(24);
    int m_first = 9;
    int m_last = 21;
};
