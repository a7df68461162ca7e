#pragma once

#include "core/di/provider_container.h"

#include <QString>

#include <map>
#include <memory>

namespace tavrune {

class BroadcastRemoteDataSource;
class BroadcastSession;
class LiveBroadcasts;
class Vods;

extern const Provider<BroadcastRemoteDataSource> broadcastRemoteDataSourceProvider;
// BroadcastSession::instance(), kept alive.
extern const Provider<BroadcastSession> broadcastSessionProvider;

// The live list of one guild: one notifier per guild id, kept for the
// process once read.
class LiveBroadcastsFamily {
 public:
  const Provider<LiveBroadcasts>& operator()(const QString& guildId) const;
  // The family's text form; each member's is this and its guild id.
  static QString name() { return QStringLiteral("liveBroadcastsProvider"); }

 private:
  mutable std::map<QString, std::unique_ptr<Provider<LiveBroadcasts>>> providers_;
};

// One streamer's recordings, released when no page reads them.
class VodsFamily {
 public:
  const Provider<Vods>& operator()(const QString& streamer) const;
  static QString name() { return QStringLiteral("vodsProvider"); }

 private:
  mutable std::map<QString, std::unique_ptr<Provider<Vods>>> providers_;
};

extern const LiveBroadcastsFamily liveBroadcastsProvider;
extern const VodsFamily vodsProvider;

}  // namespace tavrune
