/*
 * Paints every picture at run time. badge() fills a transparent square pixmap with a rounded
 * coloured square and centres white bold letters on it. The public functions only choose the
 * colour and the letters. The size the caller passes sets the pixmap, the corner radius and the
 * letters' pixel size.
 */
#include "Pictures.h"

#include <QPainter>

namespace {

QPixmap badge(int size, const QColor &background, const QString &text)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(background);
    p.setPen(Qt::NoPen);
    // Corners round at a sixth of the side: 64 px gives a radius of about 10.7 px.
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font = p.font();
    font.setBold(true);
    // Letters two fifths of the side in pixels: 64 gives 25 px, 48 gives 19 px.
    font.setPixelSize(size * 2 / 5);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pixmap;
}

} // namespace

namespace Pictures {

QPixmap prescription(int size)
{
    return badge(size, QColor(0, 122, 94), QStringLiteral("Rx"));
}

QPixmap sale(int size)
{
    return badge(size, QColor(30, 90, 170), QStringLiteral("€"));
}

QPixmap forSaleMode(const QString &saleMode, int size)
{
    // An empty sale mode picks the prescription picture; any other text, whatever it holds, picks
    // the sale picture.
    return saleMode.isEmpty() ? prescription(size) : sale(size);
}

QPixmap regime(int index, int size)
{
    // Only 0 gives "A"; every other index, negative ones included, gives "P".
    return index == 0 ? badge(size, QColor(200, 120, 0), QStringLiteral("A"))
                      : badge(size, QColor(140, 40, 140), QStringLiteral("P"));
}

} // namespace Pictures
