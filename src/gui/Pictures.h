#pragma once

#include <QPixmap>

// The station's two pictures: one for e-prescription dispensing, one for the
// counter sale. Drawn rather than shipped, so the program needs no image files.
namespace Pictures {

QPixmap prescription(int size = 64);
QPixmap sale(int size = 64);
QPixmap forSaleMode(const QString &saleMode, int size = 64);
// The patient's regime beside the patient header: 0 Activo, 1 Pensionista.
QPixmap regime(int index, int size = 48);

} // namespace Pictures
