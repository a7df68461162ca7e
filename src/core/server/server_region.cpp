/*
 * Chooses a voice region from a stored preference and derives the media server's host from the API
 * address. The region plays no part in the host, so different regions give the same one.
 * selected() reads the preference and leaves the choice to selectedFor(), which touches no
 * storage.
 */
#include "core/server/server_region.h"

#include "core/app_kernel/prefs.h"
#include "core/server/server_config.h"

#include <QUrl>

namespace tavrune {

const QList<ServerRegion>& serverRegions() {
  static const QList<ServerRegion> regions = {
      {QStringLiteral("eu-fra"), QStringLiteral("Gravelines"), QStringLiteral("\U0001F1EB\U0001F1F7"),
       QStringLiteral("region_eu_fra_loc")},
  };
  return regions;
}

QString ServerRegion::mediaHost(const QString& apiBase) {
  const QUrl url(apiBase);
  QString host = url.host();
  // For host "api.host" with port 8443, mid(4) drops "api." and the result is "livekit.host:8443".
  if (host.startsWith(QLatin1String("api."))) host = QStringLiteral("livekit.") + host.mid(4);
  // port() is -1 when the URL names none, so only an explicit port is added.
  if (url.port() > 0) host += QLatin1Char(':') + QString::number(url.port());
  return host;
}

QString ServerRegion::mediaHost() const { return mediaHost(ServerConfig::apiBase()); }

ServerRegion ServerRegionPrefs::selected() { return selectedFor(Prefs::getString(QStringLiteral("selected_region"))); }

ServerRegion ServerRegionPrefs::selectedFor(const std::optional<QString>& preference) {
  const QList<ServerRegion>& regions = serverRegions();
  if (preference) {
    for (const ServerRegion& r : regions) {
      if (r.id == *preference) return r;
    }
  }
  // An absent or unknown id ends here. first() needs an element, so the table must not become
  // empty.
  return regions.first();
}

}  // namespace tavrune
