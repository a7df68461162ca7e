#pragma once

#include "core/game_ui/game_controller.h"
#include "support/game_rules.h"

#include <QStringList>

namespace tavrune::testing {

// A two-seat take-away game that exists only for the tests of the game
// platform: the board games' lobby (challenge, accept, decline, rematch,
// reset) and "take" {n: 1..3} from a pile; whoever takes the last counter
// wins. Played at "/sample/ws".
inline constexpr char kSampleGameKey[] = "sample";

struct NimState {
  QString phase = QStringLiteral("lobby");
  QStringList joined;
  QStringList players;
  QString you;
  QString turn;
  qint64 deadlineMs = 0;
  QString winner;
  QString result;
  QString chFrom;
  QString chTo;
  QStringList rematchBy;
  int pile = 0;
};

// The server side: the authority on seats, turns, the pile and the clock.
class SampleNimRules final : public GameRules {
 public:
  static constexpr qint64 kMoveMs = 30'000;

  explicit SampleNimRules(GameRoomEnv env);

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  qint64 deadlineMs() const override { return state_.deadlineMs; }
  void deadlinePassed() override;
  QStringList players() const override { return state_.players; }
  std::optional<QJsonObject> botAction(const QString& bot) const override;

  const NimState& state() const { return state_; }

 private:
  void startGame(QStringList players);
  Verdict take(const QString& user, const QJsonValue& n);

  GameRoomEnv env_;
  NimState state_;
};

// The client side, on the one controller base.
class SampleNimController final : public SnapshotGameController<NimState> {
 public:
  SampleNimController(const QString& channel, GameSocket::TokenSource tokens = {}, QObject* parent = nullptr);

  void challenge(const QString& target);
  void accept();
  void decline();
  void rematch();
  void restart();
  void take(int n);

 protected:
  std::optional<NimState> readState(const QJsonObject& frame) const override;
};

}  // namespace tavrune::testing
