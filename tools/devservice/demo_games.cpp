#include "demo_games.h"

#include "demo_matchmaking.h"
#include "demo_voice_rooms.h"
#include "demo_world.h"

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

DemoGameRooms& DemoGameRooms::of(testing::FakeService& service) {
  if (auto* rooms = service.findChild<DemoGameRooms*>(kGameRoomsName, Qt::FindDirectChildrenOnly)) return *rooms;
  return *new DemoGameRooms(service);
}

testing::GameServer& DemoGameRooms::host(const QString& gameKey, testing::GameServer::RulesFactory factory) {
  if (testing::GameServer* existing = server(gameKey)) return *existing;
  auto server = std::make_unique<testing::GameServer>(service_, gameKey, std::move(factory));
  DemoWorld* world = &DemoWorld::of(service_);
  server->setUserLookup([world](const QString& token) {
    const DemoUser* user = world->userWithToken(token);
    return user && !user->banned ? user->username : QString();
  });
  DemoVoiceRooms* rooms = &DemoVoiceRooms::of(service_);
  DemoMatches* matches = &DemoMatches::of(service_);
  server->setRoomCheck([rooms, matches, gameKey](const QString& channel, const QString& user) {
    return rooms->roomRuns(channel, gameKey) || matches->admits(channel, user, gameKey);
  });
  testing::GameServer& out = *server;
  servers_.emplace(gameKey, std::move(server));
  return out;
}

testing::GameServer* DemoGameRooms::server(const QString& gameKey) const {
  const auto it = servers_.find(gameKey);
  return it == servers_.end() ? nullptr : it->second.get();
}

}  // namespace tavrune::devservice
