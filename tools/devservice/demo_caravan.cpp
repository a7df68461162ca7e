// The caravan game on "/caravan/ws": one room per voice channel (or match
// room) that runs it; the service keeps the roles, tasks and positions and
// decides every action. It needs three players: TAVRUNE_DEMO_STAND_INS seats
// that many stand-in players in each new room (up to nine), and
// TAVRUNE_DEMO_STAND_IN_PLAYERS alone seats three, so one account can play
// through a kill, a meeting and an ejection. TAVRUNE_DEMO_CARAVAN_TRAITORS,
// names apart by commas, makes those players the traitors of every game
// (one account plays the traitor's side that way); the roles are drawn
// otherwise.
#include <QDateTime>
#include "demo_data.h"
#include "demo_games.h"
#include "support/caravan_room.h"

namespace tavrune::devservice {

namespace {

constexpr int kCaravanMostStandIns = 9;
constexpr int kCaravanStandInsForOne = 3;
constexpr qint64 kCaravanSnapGapMs = 66;

void installCaravanDemo(testing::FakeService& service, const DemoAccount&) {
  const int standIns = demoStandInsFromEnv(kCaravanMostStandIns, kCaravanStandInsForOne);
  const QStringList traitors =
      qEnvironmentVariable("TAVRUNE_DEMO_CARAVAN_TRAITORS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  testing::GameServer& server = DemoGameRooms::of(service).host(
      QString::fromLatin1(testing::kCaravanGameKey), [standIns, traitors](const testing::GameRoomEnv& env) {
        return std::make_unique<testing::CaravanRoomRules>(env, standIns, traitors);
      });
  server.setStateFrame(QStringLiteral("snap"), kCaravanSnapGapMs);
  // New roles each run of the service.
  server.setSeed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
}

const DemoRegistration kCaravanDemoRegistration("caravan", &installCaravanDemo);

}  // namespace

}  // namespace tavrune::devservice
