#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "support/stand_in_room_rules.h"

namespace tavrune::testing {

inline constexpr char kVampirkoyluGameKey[] = "vampirkoylu";

// Vampire village for 4 to 12. "start" seats the first twelve joined and
// deals the roles: one vampire per four players (at least one), a doctor, a
// seer, the rest villagers. "roles" (8 s) leads to the nights and days:
// living vampires, doctor and seer each send "night" with a target (sent
// again, the last one counts), and the night ends once all of them picked
// or after 45 s: the vampires' most named victim (the earliest seat on a
// tie) dies unless the doctor protected them, and the seer learns whether
// the one inspected is a vampire. By day the living send "vote" with a
// living name or "" to abstain, until all voted or 90 s passed: the one
// name with the most votes is lynched; a tie or no vote lynches nobody. In
// "nightResult" and "dayResult" a seated player's "next" is taken, and the
// phase moves on once every living player pressed it, or after 15 s. The
// village wins when no vampire lives, the vampires once they are as many as
// the others. Each viewer sees only its share: "role" to its owner,
// "mates" to vampires, "peeks" to the seer, "roles" to the dead and to
// everyone at "end"; the night picks to nobody. Stand-in players
// ("standin1"...) join every room and act at once: a vampire bites the
// n-th other living non-vampire on night n (counting round), the doctor
// protects itself, the
// seer inspects the first living player it has not, a seer who found a
// vampire votes for it, the others abstain, and all press "next".
class VampirkoyluRoomRules final : public StandInRoomRules {
 public:
  static constexpr int kMinPlayers = 4;
  static constexpr int kMaxPlayers = 12;
  static constexpr qint64 kRolesMs = 8'000;
  static constexpr qint64 kNightMs = 45'000;
  static constexpr qint64 kDayMs = 90'000;
  static constexpr qint64 kResultMs = 15'000;

  // `deal` (name -> role code, case aside) fixes the roles of the names it
  // holds, the others being villagers; empty deals at random.
  VampirkoyluRoomRules(GameRoomEnv env, int standIns = 0, QHash<QString, QString> deal = {});

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  void deadlinePassed() override;

  // The dealt role code of a seated player ("" for none).
  QString roleOf(const QString& player) const;

 private:
  Verdict act(const QString& player, const QString& op, const QJsonObject& frame);
  Verdict nightAct(const QString& player, const QString& target);
  Verdict vote(const QString& player, const QJsonObject& frame);
  std::optional<QJsonObject> standInMove(const QString& standIn) const;
  void letStandInsAct();
  void deal();
  void enter(const QString& phase, qint64 durationMs);
  void startNight();
  void endNight();
  void endDay();
  void leaveResult();
  bool nightActor(const QString& player) const;
  bool nightTargetFor(const QString& player, const QString& target) const;
  QString winnerNow() const;
  bool isAlive(const QString& player) const;
  QStringList vampires() const;

  QHash<QString, QString> fixedDeal_;  // lower-cased name -> code
  QStringList alive_;
  QHash<QString, QString> roles_;  // seated name -> code
  int nightNo_ = 0;
  QHash<QString, QString> nightPicks_;        // night actor -> target, this night
  QList<std::pair<QString, QString>> votes_;  // in the order first cast
  struct Peek {
    int night = 0;
    QString target;
    bool vampire = false;
  };
  QList<Peek> peeks_;  // the seer's
  QSet<QString> nexts_;
  QString lastKilled_;
  QString lastLynched_;
  QString winner_;
};

}  // namespace tavrune::testing
