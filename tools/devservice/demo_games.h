#pragma once

#include "support/game_server.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

namespace tavrune::devservice {

// The stand-in's game servers, one per game key on "/<key>/ws". The identify
// token names the account; a room may be entered only while its voice channel
// runs that game (4003 otherwise), and a stopped activity ends its room.
class DemoGameRooms : public QObject {
  Q_OBJECT
 public:
  static DemoGameRooms& of(testing::FakeService& service);

  // Serves `gameKey` with rules from `factory`; a key is served once.
  testing::GameServer& host(const QString& gameKey, testing::GameServer::RulesFactory factory);
  testing::GameServer* server(const QString& gameKey) const;

  // Rooms a party match or a guest game opens: the game they play and who
  // may enter (names compare without regard to case). Closing one ends its
  // game room.
  void openMatchRoom(const QString& room, const QString& gameKey, const QStringList& players);
  void admitToRoom(const QString& room, const QString& player);
  void removeFromRoom(const QString& room, const QString& player);
  void closeMatchRoom(const QString& room);
  // A guest's token: the game servers take it as `name`, and only in the
  // match room the guest was admitted to.
  void addGuestToken(const QString& token, const QString& name);
  void dropGuestToken(const QString& token);

 private:
  struct MatchRoom {
    QString gameKey;
    QStringList players;  // lower-cased
  };
  bool matchRoomAdmits(const QString& room, const QString& gameKey, const QString& user) const;

  explicit DemoGameRooms(testing::FakeService& service);

  testing::FakeService& service_;
  std::map<QString, std::unique_ptr<testing::GameServer>> servers_;
  QHash<QString, MatchRoom> matchRooms_;
  QHash<QString, QString> guestTokens_;  // token -> name
};

}  // namespace tavrune::devservice
