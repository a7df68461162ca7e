#pragma once

#include "features/games/platform/domain/game_room_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The duel seats three to eight; lists of names read no further than that.
inline constexpr qsizetype kQuiplashMaxPlayers = 8;
// The scores a frame is read for: the seats and those who left mid-game.
inline constexpr qsizetype kQuiplashMaxScores = 8 * kQuiplashMaxPlayers;

struct QuiplashScore {
  QString name;
  int score = 0;
};

// The answer duel's room, replaced whole by each state frame; decoding never
// fails, a value of the wrong kind reads as its default.
struct QuiplashNetState : GameRoomState {
  int duel = 0;   // counted from 0
  int duels = 0;
  int prompt = -1;  // into qlPrompts()
  QStringList duelists;
  QStringList answered;
  QStringList voted;
  QList<QuiplashScore> scores;  // in the frame's order
  int myVote = -1;  // 0 left, 1 right
  QString leftText;
  QString rightText;
  QString leftAuthor;
  QString rightAuthor;
  int leftVotes = 0;
  int rightVotes = 0;
  bool unanimous = false;

  // `text` is the frame's own text, whose order of "scores" keys the object
  // has lost.
  static std::optional<QuiplashNetState> fromJson(const QJsonObject& frame, const QString& text = {});
  // A frame's text with only what fromJson reads, for the socket to parse
  // (GameSocket::setFrameCut); none reads the text whole.
  static std::optional<QByteArray> cutFrame(QByteArrayView text);

  bool active() const;
  bool amJoined(const QString& me) const { return joinedBy(me); }
  bool canStart(const QString& me) const { return amJoined(me) && joined.size() >= 3; }
  bool seated(const QString& me) const;
  bool amDuelist(const QString& me) const;
  bool hasAnswered(const QString& me) const;
  bool hasVoted(const QString& me) const;
  bool canAnswer(const QString& me) const;
  bool canVote(const QString& me) const;
  bool canNext(const QString& me) const;
  int eligibleVoterCount() const;
  // The author of the side with more votes; empty on equal votes.
  QString duelWinner() const;
  // The first entry whose key is the name (ignoring case); 0 when none.
  int scoreOf(const QString& name) const;
  // The players by score, highest first; equal scores keep the players' order.
  QStringList scoreboard() const;
  // The same, each with its score (`scoreOf`).
  QList<QuiplashScore> rankedScores() const;
  // Every name with the top score when that score is above 0.
  QStringList winners() const;
  // The prompt in the UI language; empty outside the table.
  QString promptText() const;
};

}  // namespace tavrune
