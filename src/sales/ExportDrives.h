#pragma once

#include "core/StationPaths.h"

#include <QList>
#include <QString>

// The drives the export can write to: the station's drive letters and the
// removable or network volumes mounted on this machine.
namespace ExportDrives {

struct Drive
{
    QString text; // "e:" for a letter, the mount point and label for a volume
    QString root; // the host folder the drive stands for
};

QList<Drive> list(const StationPaths &paths);

// Whether a mounted volume is one to carry the sales on: a network share,
// a removable device, or a volume mounted where desktops mount them.
bool isExportVolume(const QString &fileSystemType, const QString &rootPath, bool removableDevice);

// The system's removable flag for a device such as /dev/sdb1.
bool isRemovableDevice(const QString &device);

} // namespace ExportDrives
