#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// A voice server region the client knows.
struct ServerRegion {
  QString id;
  QString location;
  QString flag;      // an emoji flag
  QString labelKey;  // text key of the region's description

  // The media server's host for an API base URL: "api." becomes "livekit.",
  // any other host is measured unchanged; an explicit port is kept.
  static QString mediaHost(const QString& apiBase);
  // mediaHost of ServerConfig's API base URL: every region measures it.
  QString mediaHost() const;
};

const QList<ServerRegion>& serverRegions();

class ServerRegionPrefs {
 public:
  // The region named by the "selected_region" preference, else the first.
  // The client never writes that preference.
  static ServerRegion selected();
  static ServerRegion selectedFor(const std::optional<QString>& preference);
};

}  // namespace tavrune
