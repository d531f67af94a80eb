#pragma once

#include <QDateTime>
#include <QString>

// The home a training run works in: a folder "formacion" inside the real
// station home, filled with the invented demo data (drives, product files,
// catalogue, simulator patients), so that practice never writes a file of
// the pharmacy's own.
namespace TrainingHome {

QString folder(const QString &realHome);

// Makes the training home ready: written from the demo data when missing or
// when reset is asked (the old one is removed first, only if it is a
// training home). Empty on success, else why not, in Spanish.
QString prepare(const QString &realHome, bool reset, const QDateTime &now);

// The mark a training home carries; nothing without it is ever removed.
QString markerName();

} // namespace TrainingHome
