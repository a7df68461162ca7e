#include "features/games/trivia/domain/trivia_net_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"

#include <QJsonArray>

#include <algorithm>

namespace tavrune {

std::optional<TriviaNetState> TriviaNetState::fromJson(const QJsonObject& json) {
  TriviaNetState s;
  const QJsonValue phase = json.value(QLatin1String("phase"));
  s.phase = json::textOr(phase, QStringLiteral("lobby"));
  s.joined = RoomNames::fromJson(json.value(QLatin1String("joined")));
  s.players = json::texts(json.value(QLatin1String("players")));
  s.round = json::wholeInt(json.value(QLatin1String("round")), 0);
  s.rounds = json::wholeInt(json.value(QLatin1String("rounds")), 0);
  s.q = json::text(json.value(QLatin1String("q")));
  s.options = json::texts(json.value(QLatin1String("options")));
  s.answered = json::texts(json.value(QLatin1String("answered")));
  const QJsonObject scores = json::object(json.value(QLatin1String("scores")));
  for (auto it = scores.begin(); it != scores.end(); ++it) s.scores.append({it.key(), json::wholeInt(it.value(), 0)});
  s.deadlineMs = json::numberInt(json.value(QLatin1String("deadlineMs")));
  s.startInMs = json::numberInt(json.value(QLatin1String("startInMs")));
  s.myPick = json::wholeInt(json.value(QLatin1String("myPick")), -1);
  s.correct = json::wholeInt(json.value(QLatin1String("correct")), -1);
  return s;
}

bool TriviaNetState::seated(const QString& me) const { return gameUsersHold(players, me); }

bool TriviaNetState::canAnswer(const QString& me) const {
  return phase == QLatin1String("question") && seated(me) && myPick < 0;
}

QList<TriviaScore> TriviaNetState::leaderboard() const {
  QList<TriviaScore> board = scores;
  std::stable_sort(board.begin(), board.end(), [](const TriviaScore& a, const TriviaScore& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.name.toLower() < b.name.toLower();
  });
  return board;
}

QStringList TriviaNetState::winners() const {
  QStringList names;
  if (phase != QLatin1String("done")) return names;
  const QList<TriviaScore> board = leaderboard();
  if (board.isEmpty() || board.first().score <= 0) return names;
  for (const TriviaScore& entry : board) {
    if (entry.score == board.first().score) names.append(entry.name);
  }
  return names;
}

bool TriviaNetState::won(const QString& me) const { return gameUsersHold(winners(), me); }

}  // namespace tavrune
