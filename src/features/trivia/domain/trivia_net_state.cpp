/*
 * Reads a trivia game's state from JSON and answers questions about it for a given user. Reading
 * is lenient: missing fields fall back to defaults, and the rest of the code works on the filled
 * struct. The winners come from the leaderboard, and whether a user won comes from the winners, so
 * the ranking rule is in one place.
 */
#include "features/trivia/domain/trivia_net_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>

namespace tavrune {

namespace {

QStringList triviaTexts(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& item : json::array(v)) out.append(json::text(item));
  return out;
}

int triviaInt(const QJsonValue& v, int fallback) { return json::clampedInt(v, INT_MIN, INT_MAX, fallback); }

}  // namespace

// Every path returns a state, even for an empty object, which gives phase "lobby", round 0 and no
// pick.
std::optional<TriviaNetState> TriviaNetState::fromJson(const QJsonObject& json) {
  TriviaNetState s;
  const QJsonValue phase = json.value(QLatin1String("phase"));
  s.phase = json::present(phase) ? json::text(phase) : QStringLiteral("lobby");
  s.joined = triviaTexts(json.value(QLatin1String("joined")));
  s.players = triviaTexts(json.value(QLatin1String("players")));
  s.round = triviaInt(json.value(QLatin1String("round")), 0);
  s.rounds = triviaInt(json.value(QLatin1String("rounds")), 0);
  s.q = json::text(json.value(QLatin1String("q")));
  s.options = triviaTexts(json.value(QLatin1String("options")));
  s.answered = triviaTexts(json.value(QLatin1String("answered")));
  const QJsonObject scores = json::object(json.value(QLatin1String("scores")));
  for (auto it = scores.begin(); it != scores.end(); ++it) s.scores.append({it.key(), triviaInt(it.value(), 0)});
  s.deadlineMs = json::numberInt(json.value(QLatin1String("deadlineMs")));
  s.startInMs = json::numberInt(json.value(QLatin1String("startInMs")));
  // -1 stands for no pick, which is what canAnswer tests; a default of 0 would count as an answer
  // already given.
  s.myPick = triviaInt(json.value(QLatin1String("myPick")), -1);
  s.correct = triviaInt(json.value(QLatin1String("correct")), -1);
  return s;
}

bool TriviaNetState::seated(const QString& me) const { return gameUsersHold(players, me); }

bool TriviaNetState::canAnswer(const QString& me) const {
  return phase == QLatin1String("question") && seated(me) && myPick < 0;
}

// Highest score first, ties by name without regard to case: bob 3, Ann 3 and cy 5 give cy, Ann,
// bob. The stored scores keep their order, as a copy is sorted.
QList<TriviaScore> TriviaNetState::leaderboard() const {
  QList<TriviaScore> board = scores;
  std::stable_sort(board.begin(), board.end(), [](const TriviaScore& a, const TriviaScore& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.name.toLower() < b.name.toLower();
  });
  return board;
}

// Ties share the win: scores 5, 5 and 3 give two names. There are none before the "done" phase,
// nor when the top score is 0 or less.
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
