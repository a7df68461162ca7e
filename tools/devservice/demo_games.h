#pragma once

#include "support/game_server.h"

#include <QObject>

#include <map>
#include <memory>

namespace tavrune::devservice {

// The stand-in's game servers, one per game key on "/<key>/ws". The identify
// token names the account; a room may be entered only while its voice channel
// runs that game, or by a player of the match whose room it is (4003
// otherwise); a stopped activity or an ended match ends its room.
class DemoGameRooms : public QObject {
  Q_OBJECT
 public:
  static DemoGameRooms& of(testing::FakeService& service);

  // Serves `gameKey` with rules from `factory`; a key is served once.
  testing::GameServer& host(const QString& gameKey, testing::GameServer::RulesFactory factory);
  testing::GameServer* server(const QString& gameKey) const;

 private:
  explicit DemoGameRooms(testing::FakeService& service);

  testing::FakeService& service_;
  std::map<QString, std::unique_ptr<testing::GameServer>> servers_;
};

}  // namespace tavrune::devservice
