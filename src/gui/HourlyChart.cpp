/*
 * Draws a day's sales as one bar per hour. setSales() keeps 24 amounts and widens the shown span
 * from the opening hours 9 to 21 to take in any hour with sales. It then builds a tooltip from the
 * hours that sold and asks for a repaint. paintEvent() scales every bar in the span against the
 * largest amount found there. firstHour() and lastHour() report that same span.
 */
#include "HourlyChart.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kOpening = 9;
constexpr int kClosing = 21;

} // namespace

HourlyChart::HourlyChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Grafico"));
    setMinimumSize(240, 110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void HourlyChart::setSales(const QList<Money> &byHour)
{
    m_sales = byHour;
    // Pads a shorter list with default-constructed amounts and cuts a longer one, so at(h) is
    // valid for every h from 0 to 23 below.
    m_sales.resize(24);
    m_first = kOpening;
    m_last = kClosing;
    // The span starts at the opening hours each time, so a sale at 8 h and none after 21 h gives 8
    // to 21, fourteen slots.
    for (int h = 0; h < 24; ++h) {
        if (!m_sales.at(h).isZero()) {
            m_first = std::min(m_first, h);
            m_last = std::max(m_last, h);
        }
    }
    QStringList tip;
    for (int h = m_first; h <= m_last; ++h) {
        if (!m_sales.at(h).isZero())
            tip.append(QStringLiteral("%1 h: %2").arg(h, 2, 10, QChar(u'0')).arg(m_sales.at(h).toString()));
    }
    // "Sin ventas" when no hour in the span has a nonzero amount; otherwise one "HH h: amount"
    // line per hour that sold.
    setToolTip(tip.isEmpty() ? QStringLiteral("Sin ventas") : tip.join(u'\n'));
    update();
}

QSize HourlyChart::sizeHint() const
{
    return { 360, 130 };
}

void HourlyChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm = p.fontMetrics();
    const int labelHeight = fm.height();
    // Leaves one text line plus 2 px above for the title and the same below for the hour labels.
    const QRect area = rect().adjusted(4, labelHeight + 2, -4, -labelHeight - 2);
    const int hours = m_last - m_first + 1;
    // Nothing but the background is drawn when the widget is too small for the bar area.
    if (hours <= 0 || area.width() <= 0 || area.height() <= 0)
        return;

    // The tallest bar's amount; it stays 0 when no hour has positive cents, and then no bars and
    // no maximum label are drawn.
    qint64 top = 0;
    for (int h = m_first; h <= m_last; ++h)
        top = std::max(top, m_sales.at(h).cents());

    p.setPen(palette().text().color());
    p.drawText(
        QRect(4, 0, width() - 8, labelHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ventas por hora"));
    if (top > 0)
        p.drawText(
            QRect(4, 0, width() - 8, labelHeight), Qt::AlignRight | Qt::AlignVCenter, Money::fromCents(top).toString());

    // Each hour gets an equal share of the width, fractional: 352 px over 13 hours is about 27.1
    // px per slot.
    const double slot = double(area.width()) / hours;
    const QColor bar(0, 120, 160);
    for (int i = 0; i < hours; ++i) {
        const int h = m_first + i;
        const int x = area.left() + int(i * slot);
        const int w = std::max(1, int(slot) - 2);
        const qint64 cents = m_sales.at(h).cents();
        if (top > 0 && cents > 0) {
            // Height in proportion to the day's top hour, at least 1 px so a tiny sale still
            // shows: 5000 cents against a top of 20000 in an 80 px area gives 20 px.
            const int barHeight = std::max(1, int(double(cents) / double(top) * area.height()));
            p.fillRect(QRect(x + 1, area.bottom() - barHeight + 1, w, barHeight), bar);
        }
        // Every hour when they fit, every other hour when they do not.
        const QString label = QString::number(h);
        // Even slots are always labelled, so when labels do not fit only every other hour keeps
        // one.
        if (fm.horizontalAdvance(label) + 2 <= slot || i % 2 == 0)
            p.drawText(QRect(x, area.bottom() + 2, int(slot), labelHeight), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    p.setPen(palette().mid().color());
    p.drawLine(area.bottomLeft(), area.bottomRight());
}
