#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

#include "support/game_rules.h"
#include "support/pool_table_physics.h"

namespace tavrune::testing {

inline constexpr char kPoolGameKey[] = "pool";

// The pool room of the stand-in game service, the authority over the game:
// the challenge lobby, then eight-ball refereed on the service's side. A
// shot runs on the stand-in's table (PoolTablePhysics); everyone gets its
// frames ({"t":"shot"}) and then the state. The referee assigns groups on
// the first legal pot after the break, calls the five fouls ("scratch",
// "wrong_first", "no_rail", "no_contact", "timeout") with ball in hand for
// the other player, checks each "placecue", and runs a shot clock
// ("deadlineMs") on the server's clock that starts once the last shot has
// played back. The black potted legally after the own group wins; potted
// early or with a foul, it loses. The stand-in player accepts a challenge
// and plays its turns once the last shot has played back.
class PoolRoomRules final : public GameRules {
 public:
  static constexpr qint64 kShotClockMs = 30000;
  // After a shot's playback, before the stand-in shoots and the clock runs.
  static constexpr qint64 kSettleMs = 600;

  explicit PoolRoomRules(GameRoomEnv env);

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  QStringList players() const override { return players_; }
  qint64 deadlineMs() const override;
  void deadlinePassed() override;
  QList<Effect> takeEffects() override;
  std::optional<QJsonObject> botAction(const QString& bot) const override;

  const QString& phase() const { return phase_; }
  const QString& turn() const { return turn_; }
  const QString& foul() const { return foul_; }
  const QString& winner() const { return winner_; }
  bool inHand() const { return inHand_; }
  QString groupOf(const QString& user) const;
  const QList<PoolSimBall>& balls() const { return balls_; }
  const PoolShotRun& lastRun() const { return lastRun_; }
  qint64 shotDeadlineMs() const { return shotDeadlineMs_; }
  // Tests set up a position: the balls, whose turn, the groups, the break.
  void setBalls(const QList<PoolSimBall>& balls) { balls_ = balls; }
  void setTurn(const QString& user) { turn_ = user; }
  void setGroups(const QMap<QString, QString>& groups) { groups_ = groups; }
  void setBreakShot(bool breakShot) { breakShot_ = breakShot; }
  void setInHand(bool inHand) { inHand_ = inHand; }

  // The rack: the apex on the foot spot, the black in the middle, a solid
  // and a stripe in the back corners; the cue ball on the head spot.
  static QList<PoolSimBall> rack();

 private:
  Verdict challenge(const QString& user, const QString& target);
  Verdict shot(const QString& user, const QJsonObject& frame);
  Verdict placeCue(const QString& user, const QJsonObject& frame);
  void startGame(const QStringList& ids);
  void referee(const QString& shooter, const PoolShotRun& run);
  void foulAndHandOver(const QString& kind);
  QString opponentOf(const QString& user) const;
  bool groupCleared(const QString& group) const;
  PoolSimBall* ball(int id);
  const PoolSimBall* ball(int id) const;
  bool placeFree(QPointF p) const;
  void respot(int id, QPointF spot);
  void armClock(qint64 playbackMs);
  bool isPlayer(const QString& user) const;

  GameRoomEnv env_;
  QString phase_ = QStringLiteral("lobby");
  QStringList joined_;
  QStringList players_;
  QString turn_;
  QMap<QString, QString> groups_;
  bool inHand_ = false;
  bool breakShot_ = false;
  QString winner_;
  QString foul_;
  QList<PoolSimBall> balls_;
  QString chFrom_;
  QString chTo_;
  qint64 readyAtMs_ = 0;
  qint64 shotDeadlineMs_ = 0;
  PoolShotRun lastRun_;
  QList<Effect> effects_;
};

}  // namespace tavrune::testing
