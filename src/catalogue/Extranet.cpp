/*
 * Builds the distributor's extranet addresses: the base address from station.ini or a given host,
 * the product detail page under that base, and the test for the frame page reached after login.
 */
#include "Extranet.h"

#include "core/StationPaths.h"

#include <QSettings>
#include <QUrlQuery>

namespace Extranet {

QUrl baseAddress(const StationPaths &paths)
{
    const QString ini = paths.program(QStringLiteral("station.ini"));
    return baseAddress(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("distributor/host")).toString());
}

QUrl baseAddress(const QString &host)
{
    const QString text = host.trimmed();
    if (text.isEmpty())
        return {};
    // A host without a scheme gets https, so a bare host and the same host with https give one
    // base; strict parsing rejects malformed text.
    QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
    // Only web addresses: a file: or other scheme from a settings file must
    // never be opened as the distributor's page.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return {};
    // Path, query and fragment are dropped, so detailPage can set its own.
    url.setPath(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl detailPage(const QUrl &base, const QString &code)
{
    QUrl url = base;
    url.setPath(QStringLiteral("/privado/eb_farcirExtCatalogoDet.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("articulo"), code);
    query.addQueryItem(QStringLiteral("almacen"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

bool isFramePage(const QUrl &address)
{
    // Compared without case, so any capitalisation of the path the server returns counts.
    return address.path().compare(QStringLiteral("/privado/cr_FarcirFrameExtranet.asp"), Qt::CaseInsensitive) == 0;
}

} // namespace Extranet
