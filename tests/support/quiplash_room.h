#pragma once

#include "support/stand_in_room_rules.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace tavrune::testing {

inline constexpr char kQuiplashGameKey[] = "quiplash";

// The answer duel. "start" seats everyone joined (3 to 8) and runs one duel
// per player: players i and i+1 answer the same prompt (60 s), the others
// vote for one of the two answers (30 s), the reveal (10 s, or "next" by a
// player) names the authors and credits 100 a vote, and 100 more when two or
// more votes all went one way. The answers show from "vote", their authors
// and the counts only in "reveal", each vote only to its voter; a duelist
// never votes, and only a duelist's first answer of the current duel counts.
// Stand-ins ("standin1"...) sit in every new room and answer and vote at once.
class QuiplashRoomRules final : public StandInRoomRules {
 public:
  static constexpr qint64 kAnswerMs = 60'000;
  static constexpr qint64 kVoteMs = 30'000;
  static constexpr qint64 kRevealMs = 10'000;
  static constexpr int kVotePoints = 100;
  static constexpr int kAnswerMax = 100;  // UTF-16 units

  QuiplashRoomRules(GameRoomEnv env, int standIns = 0);

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  void deadlinePassed() override;

  // The duelist on each side of the current duel.
  const QStringList& sides() const { return sides_; }

 private:
  Verdict act(const QString& seat, const QString& op, const QJsonObject& frame);
  void beginDuel(int duel);
  void openVote();
  void reveal();
  void afterReveal();
  void letStandInsAct();
  std::optional<QJsonObject> standInMove(const QString& standIn) const;
  bool isDuelist(const QString& seat) const;
  int votesFor(int side) const;
  int eligibleVoters() const;

  QList<int> prompts_;  // one per duel
  int duel_ = 0;
  QStringList sides_;              // left author, right author
  QHash<QString, QString> answers_;  // by lower-cased seat
  QHash<QString, int> votes_;        // by lower-cased seat
  QList<std::pair<QString, int>> scores_;
  bool unanimous_ = false;
};

}  // namespace tavrune::testing
