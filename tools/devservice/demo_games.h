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
// runs that game, by a player of the match whose room it is, or by anyone
// watching a running match (4003 otherwise); a stopped activity or an ended match ends its room. A guest's
// token enters its guest room only, whatever name it plays under.
class DemoGameRooms : public QObject {
  Q_OBJECT
 public:
  static DemoGameRooms& of(testing::FakeService& service);

  // Serves `gameKey` with rules from `factory`; a key is served once.
  testing::GameServer& host(const QString& gameKey, testing::GameServer::RulesFactory factory);
  testing::GameServer* server(const QString& gameKey) const;
  // The keys of every game served, in key order.
  QStringList hostedGames() const;

  // The room a guest game opens: the game it plays and who may enter, the
  // host and the guests admitted (names compare without regard to case).
  // Closing it ends its game room. Matches, parties' too, are DemoMatches'.
  void openGuestRoom(const QString& room, const QString& gameKey, const QString& host);
  void admitToGuestRoom(const QString& room, const QString& player);
  void removeFromGuestRoom(const QString& room, const QString& player);
  void closeGuestRoom(const QString& room);
  // A guest's token: the game servers take it as `name`, and only in the
  // match room the guest was admitted to.
  void addGuestToken(const QString& token, const QString& name);
  void dropGuestToken(const QString& token);

 private:
  struct GuestRoom {
    QString gameKey;
    QString host;         // lower-cased account name
    QStringList guests;   // lower-cased guest names
  };
  // Whether the room takes `user`: an account only as its host, a guest only
  // once admitted.
  bool guestRoomAdmits(const QString& room, const QString& gameKey, const QString& user, bool guest) const;

  explicit DemoGameRooms(testing::FakeService& service);

  testing::FakeService& service_;
  std::map<QString, std::unique_ptr<testing::GameServer>> servers_;
  QHash<QString, GuestRoom> guestRooms_;
  QHash<QString, QString> guestTokens_;  // token -> name
};

// How many stand-in players sit in each new room of a game that needs
// company: TAVRUNE_DEMO_STAND_INS seats that many (up to `most`), and
// TAVRUNE_DEMO_STAND_IN_PLAYERS alone `forOneAccount`, so one account can play.
int demoStandInsFromEnv(int most, int forOneAccount);

}  // namespace tavrune::devservice
