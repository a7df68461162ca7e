#pragma once

#include "support/stand_in_room_rules.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace tavrune::testing {

inline constexpr char kSpyfallGameKey[] = "spyfall";

// The spy game. "start" (three joined at least) seats up to eight, picks a
// spy and a location and gives every other player a role there; the cards
// show for 10 s, then the questioning runs for 8 minutes. A seated player's
// "toVote" opens a vote of 60 s in which each player names another player or
// abstains ("" ), and may change the vote; once all voted, or the time is up,
// a suspect named by more than half of the players is accused. An accused
// agent loses the game for the agents; the accused spy gets 30 s to name the
// location ("spyGuess"), which the spy may also do at any time of the
// questioning: right, the spy wins; wrong or silent, the agents win. A vote
// that accuses nobody returns to the questioning for the time it had left,
// unless the questioning had run out, when the spy wins. Each viewer sees only its own card: "loc"
// and "role" go to agents, "isSpy" true to the spy alone, and the spy and
// the location ("endSpy", "endLoc") only at "end".
class SpyfallRoomRules final : public StandInRoomRules {
 public:
  static constexpr qint64 kRevealMs = 10'000;
  static constexpr qint64 kQuestionMs = 480'000;
  static constexpr qint64 kVoteMs = 60'000;
  static constexpr qint64 kSpyGuessMs = 30'000;

  // `standIns` stand-in players ("standin1", ...) sit in the lobby from the
  // start and act on their own.
  SpyfallRoomRules(GameRoomEnv env, int standIns = 0);

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  void deadlinePassed() override;

  // The seated spy's name and the location's index, once dealt.
  const QString& spy() const { return spy_; }
  int location() const { return location_; }

 private:
  Verdict act(const QString& player, const QString& op, const QJsonObject& frame);
  Verdict vote(const QString& player, const QJsonObject& frame);
  Verdict spyGuess(const QString& player, const QJsonObject& frame);
  void deal();
  void enter(const char* phase, qint64 durationMs);
  void openVote();
  void countVotes();
  void end(const QString& winner);
  std::optional<QJsonObject> standInMove(const QString& standIn) const;
  void letStandInsAct();
  int seatOf(const QString& user) const;
  bool isSpy(const QString& user) const;

  QString spy_;
  int location_ = -1;
  QList<int> roles_;                          // by seat; -1 for the spy
  QList<std::pair<QString, QString>> votes_;  // voter to suspect, "" abstains
  QString accused_;
  bool accusedWasSpy_ = false;
  bool lastVote_ = false;      // the questioning ran out
  qint64 questionLeftMs_ = 0;  // of the questioning, while a vote runs
  QString winner_;
  bool spyGuessed_ = false;
  bool spyGuessRight_ = false;
};

}  // namespace tavrune::testing
