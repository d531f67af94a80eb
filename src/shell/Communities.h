#pragma once

#include <QString>
#include <QStringList>

// The list of autonomous communities of "datos\sistema\comunidades": lines up
// to the end of the file or a line starting with "9", at most 21, each shown
// without its four-character code.
namespace Communities {

constexpr int kMaximum = 21;
QStringList read(const QString &path);

} // namespace Communities
