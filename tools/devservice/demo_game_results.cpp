/*
 * Collects the results of finished two-player board games for as long as the service lives. Each
 * observed game server reports changes in its rooms, and a board that reaches the phase "end"
 * becomes one result. That result joins the list and goes out through the finished signal.
 */
#include "demo_game_results.h"

#include "support/board_room_rules.h"

namespace tavrune::devservice {

namespace {

const QString kGameResultsName = QStringLiteral("demo-game-results");

}  // namespace

DemoGameResults::DemoGameResults(testing::FakeService& service) : QObject(&service) {
  setObjectName(kGameResultsName);
}

DemoGameResults& DemoGameResults::of(testing::FakeService& service) {
  if (auto* results = service.findChild<DemoGameResults*>(kGameResultsName, Qt::FindDirectChildrenOnly)) return *results;
  return *new DemoGameResults(service);
}

void DemoGameResults::observe(testing::GameServer& server, const QString& gameKey) {
  testing::GameServer* held = &server;
  connect(held, &testing::GameServer::roomChanged, this, [this, held, gameKey](const QString& room) {
    const auto* board = dynamic_cast<const testing::BoardRoomRules*>(held->rules(room));
    if (!board) return;
    const QString key = gameKey + QLatin1Char(' ') + room;
    if (board->phase() != QLatin1String("end")) {
      // Leaving the end phase clears the mark, so a rematch in the same room is recorded when it
      // ends.
      endedRooms_.remove(key);
      return;
    }
    // A room can change again while its end still shows; the mark keeps that game from counting
    // twice.
    if (endedRooms_.contains(key) || board->players().size() != 2) return;
    endedRooms_.insert(key);
    add(DemoGameResult{gameKey, room, board->players(), board->winner()});
  });
}

void DemoGameResults::add(const DemoGameResult& result) {
  // Stored before the signal, so a slot that reads all() already finds the new result.
  results_.append(result);
  Q_EMIT finished(result);
}

}  // namespace tavrune::devservice
