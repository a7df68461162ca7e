#pragma once

#include "features/games/headball/domain/hb_physics.h"
#include "support/game_rules.h"

#include <QPointF>
#include <QStringList>

#include <array>

namespace tavrune::testing {

inline constexpr char kHeadballGameKey[] = "headball";

// The headball room of the stand-in game service, the authority over the
// match: the challenge lobby, then a fixed-step simulation of two players
// (the same player step the client predicts with), the ball with its bounces
// off walls, crossbars, heads and boots, goals under the crossbar, a kick-off
// pause after each goal, and the match won at `target` goals. It steps on
// the server's clock and sends the state every kStateMs. The stand-in player
// accepts a challenge to it and chases the ball.
class HeadballRoomRules final : public GameRules {
 public:
  static constexpr int kStepsPerSecond = 60;
  static constexpr double kStep = 1.0 / kStepsPerSecond;
  static constexpr int kStepsPerState = 3;
  static constexpr qint64 kStateMs = 50;
  static constexpr int kFreezeSteps = 60;
  static constexpr int kKickSteps = 12;
  static constexpr int kTarget = 3;
  static constexpr double kBallGravity = 1500;
  static constexpr double kBallFloor = 624;
  static constexpr double kBounce = 0.72;
  static constexpr double kHeadBounce = 0.9;

  struct Seat {
    QString id;
    HbBody body;
    int move = 0;
    int dir = 1;
    bool jump = false;
    int kickSteps = 0;  // steps left of the kick; the boot hits while > 0
  };

  explicit HeadballRoomRules(GameRoomEnv env);

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  QStringList players() const override;
  std::optional<QJsonObject> botAction(const QString& bot) const override;
  qint64 tickMs() const override { return phase_ == QLatin1String("play") ? kStateMs : 0; }
  void tick() override;

  // One step of the simulation (tests step it directly).
  void step();

  const QString& phase() const { return phase_; }
  const std::array<Seat, 2>& seats() const { return seats_; }
  QPointF ball() const { return {ballX_, ballY_}; }
  QPointF ballVelocity() const { return {ballVx_, ballVy_}; }
  const std::array<int, 2>& scores() const { return scores_; }
  bool frozen() const { return freezeSteps_ > 0; }
  const QString& winner() const { return winner_; }
  // Tests set up a position: the ball, its speed, a seat's body.
  void placeBall(double x, double y, double vx, double vy);
  void placeSeat(int seat, const HbBody& body);
  void unfreeze() { freezeSteps_ = 0; }

 private:
  Verdict challenge(const QString& user, const QString& target);
  Verdict input(const QString& user, const QJsonObject& frame);
  void startMatch(const QStringList& ids);
  void kickOff();
  void moveBall();
  void headContact(const Seat& seat, int index);
  void bootContact(const Seat& seat);
  void crossbarContact(double left, double right);
  void checkGoal();
  int seatOf(const QString& user) const;

  GameRoomEnv env_;
  QString phase_ = QStringLiteral("lobby");
  QStringList joined_;
  bool seated_ = false;
  std::array<Seat, 2> seats_;
  double ballX_ = 700;
  double ballY_ = 240;
  double ballVx_ = 0;
  double ballVy_ = 0;
  std::array<int, 2> scores_{0, 0};
  int freezeSteps_ = 0;
  QString winner_;
  QString chFrom_;
  QString chTo_;
};

}  // namespace tavrune::testing
