#pragma once

#include "core/game_ui/game_vote_tally.h"
#include "features/games/platform/domain/game_room_state.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavrune {

// The spy game's room as one user may see it, replaced whole by each state
// frame; decoding never fails. "isSpy", "loc" and "role" are the receiving
// user's own card.
struct SpyfallNetState : GameRoomState {
  // Voter to suspect in the frame's order; an empty suspect abstained.
  QList<std::pair<QString, QString>> votes;
  QString accused;
  bool accusedWasSpy = false;
  QString winner;  // "agents", or at the end anything else: the spy
  bool isSpy = false;
  int loc = -1;
  int role = -1;
  QString endSpy;
  int endLoc = -1;
  bool spyGuessed = false;
  bool spyGuessRight = false;

  // `text` is the frame as it came, for the order of "votes".
  static std::optional<SpyfallNetState> fromJson(const QJsonObject& json, const QString& text = QString());

  bool active() const;
  bool amJoined(const QString& me) const { return joinedBy(me); }
  bool canStart(const QString& me) const { return amJoined(me) && joined.size() >= 3; }
  bool seated(const QString& me) const;
  bool canCallVote(const QString& me) const;
  // A player who voted may vote again while the vote lasts.
  bool isMyVoteAllowed(const QString& me) const;
  bool canSpyGuess(const QString& me) const;
  // None when the user has not voted; "" when the user abstained.
  std::optional<QString> myVote(const QString& me) const;
  // Votes per named suspect, keys as sent, in order of first mention; built
  // once per frame, read by every chip.
  GameVoteTally tally() const;
  bool locInRange() const;
  bool haveCard() const;
  QString myLocation() const;
  QString myRole() const;
  QString endLocation() const;
  bool agentsWon() const { return winner == QLatin1String("agents"); }
};

}  // namespace tavrune
