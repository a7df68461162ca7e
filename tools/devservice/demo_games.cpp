/*
 * Runs one game server per game key and decides who may enter its rooms. A connecting token is
 * first turned into a player name, from the guest tokens or from the accounts, and then checked
 * against voice channels, matches and guest rooms. When an activity stops, a match ends or a guest
 * room closes, the server ends the room concerned. Each new server is also handed to
 * DemoGameResults, which records its finished board games.
 */
#include "demo_games.h"

#include "demo_game_results.h"
#include "demo_matchmaking.h"
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <algorithm>

namespace tavrune::devservice {

namespace {

const QString kGameRoomsName = QStringLiteral("demo-game-rooms");

}  // namespace

DemoGameRooms::DemoGameRooms(testing::FakeService& service) : QObject(&service), service_(service) {
  setObjectName(kGameRoomsName);
  connect(&DemoVoiceRooms::of(service), &DemoVoiceRooms::activityStopped, this,
          [this](const QString& channel, const QString& gameKey) {
            for (const auto& [key, server] : servers_) {
              if (demoKeyIsGame(gameKey, key)) server->endRoom(channel);
            }
          });
  connect(&DemoMatches::of(service), &DemoMatches::matchEnded, this, [this](const QString& room, const QString& game) {
    if (testing::GameServer* ended = server(game)) ended->endRoom(room);
  });
}

// Created on first use as a child of the service, which then owns it; later calls find the same
// object by its name.
DemoGameRooms& DemoGameRooms::of(testing::FakeService& service) {
  if (auto* rooms = service.findChild<DemoGameRooms*>(kGameRoomsName, Qt::FindDirectChildrenOnly)) return *rooms;
  return *new DemoGameRooms(service);
}

testing::GameServer& DemoGameRooms::host(const QString& gameKey, testing::GameServer::RulesFactory factory) {
  // The first caller's rules stay: hosting a key again returns the running server and ignores the
  // new factory.
  if (testing::GameServer* existing = server(gameKey)) return *existing;
  auto server = std::make_unique<testing::GameServer>(service_, gameKey, std::move(factory));
  DemoWorld* world = &DemoWorld::of(service_);
  // Guest tokens are looked up before accounts. An unknown token and a banned account both give an
  // empty name.
  server->setUserLookup([world, this](const QString& token) {
    const auto guest = guestTokens_.constFind(token);
    if (guest != guestTokens_.cend()) return *guest;
    const DemoUser* user = world->userWithToken(token);
    return user && !user->banned ? user->username : QString();
  });
  DemoVoiceRooms* rooms = &DemoVoiceRooms::of(service_);
  DemoMatches* matches = &DemoMatches::of(service_);
  // A guest plays in the guest room it was let into and nowhere else: its
  // name may be an account's too, but it never takes that account's place.
  server->setRoomCheck([this, rooms, matches, gameKey](const QString& channel, const QString& user, const QString& token) {
    // This return must come before the other checks. A guest who took the host's name would
    // otherwise pass as the host, and a guest could enter running voice rooms and matches.
    if (guestTokens_.contains(token)) return guestRoomAdmits(channel, gameKey, user, true);
    return rooms->roomRuns(channel, gameKey) || matches->admits(channel, user, gameKey) ||
           matches->watchable(channel, gameKey) || guestRoomAdmits(channel, gameKey, user, false);
  });
  DemoGameResults::of(service_).observe(*server, gameKey);
  // Taken before the move, which leaves the local pointer null. The server itself stays where it
  // is, so the reference remains valid.
  testing::GameServer& out = *server;
  servers_.emplace(gameKey, std::move(server));
  return out;
}

// Opening a room that is already open gives it the new game and host and forgets the guests
// admitted before.
void DemoGameRooms::openGuestRoom(const QString& room, const QString& gameKey, const QString& host) {
  GuestRoom& held = guestRooms_[room];
  held.gameKey = gameKey;
  held.host = host.toLower();
  held.guests.clear();
}

void DemoGameRooms::admitToGuestRoom(const QString& room, const QString& player) {
  const auto it = guestRooms_.find(room);
  if (it != guestRooms_.end() && !it->guests.contains(player.toLower())) it->guests.append(player.toLower());
}

void DemoGameRooms::removeFromGuestRoom(const QString& room, const QString& player) {
  const auto it = guestRooms_.find(room);
  if (it != guestRooms_.end()) it->guests.removeAll(player.toLower());
}

void DemoGameRooms::closeGuestRoom(const QString& room) {
  const auto it = guestRooms_.find(room);
  if (it == guestRooms_.end()) return;
  // The game room is ended before the entry is erased, because the entry holds the key that finds
  // its server. Guest tokens are not touched here; dropGuestToken removes them.
  if (testing::GameServer* game = server(it->gameKey)) game->endRoom(room);
  guestRooms_.erase(it);
}

void DemoGameRooms::addGuestToken(const QString& token, const QString& name) { guestTokens_.insert(token, name); }

void DemoGameRooms::dropGuestToken(const QString& token) { guestTokens_.remove(token); }

bool DemoGameRooms::guestRoomAdmits(const QString& room, const QString& gameKey, const QString& user,
                                     bool guest) const {
  const auto it = guestRooms_.constFind(room);
  // A room is bound to one game, so asking for it on another game's server is refused even for its
  // host.
  if (it == guestRooms_.cend() || it->gameKey != gameKey) return false;
  return guest ? it->guests.contains(user.toLower()) : it->host == user.toLower();
}

QStringList DemoGameRooms::hostedGames() const {
  QStringList out;
  for (const auto& [key, server] : servers_) out.append(key);
  return out;
}

testing::GameServer* DemoGameRooms::server(const QString& gameKey) const {
  const auto it = servers_.find(gameKey);
  return it == servers_.end() ? nullptr : it->second.get();
}

// A count that is set wins over the other variable, even when it is 0. With `most` at 3, a value
// of 9 gives 3, and text that is not a number reads as 0.
int demoStandInsFromEnv(int most, int forOneAccount) {
  if (qEnvironmentVariableIsSet("TAVRUNE_DEMO_STAND_INS")) {
    return std::clamp(qEnvironmentVariableIntValue("TAVRUNE_DEMO_STAND_INS"), 0, most);
  }
  return qEnvironmentVariableIsSet("TAVRUNE_DEMO_STAND_IN_PLAYERS") ? forOneAccount : 0;
}

}  // namespace tavrune::devservice
