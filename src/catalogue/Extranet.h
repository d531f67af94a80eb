#pragma once

#include <QString>
#include <QUrl>

class StationPaths;

// The distributor's extranet: its host comes from station.ini, section
// [distributor], key host (a bare host name means https).
namespace Extranet {

// The configured base address ("https://host"), empty when none is set or it
// is not a web address.
QUrl baseAddress(const StationPaths &paths);
QUrl baseAddress(const QString &host);

// The product's catalogue detail page.
QUrl detailPage(const QUrl &base, const QString &code);

// True for the extranet's frame page, which the distributor shows once the
// pharmacy has logged in.
bool isFramePage(const QUrl &address);

} // namespace Extranet
