#pragma once

#include <QPixmap>

// The station's two pictures: one for e-prescription dispensing, one for the
// counter sale. Drawn rather than shipped, so the program needs no image files.
namespace Pictures {

QPixmap prescription(int size = 64);
QPixmap sale(int size = 64);
QPixmap forSaleMode(const QString &saleMode, int size = 64);

} // namespace Pictures
