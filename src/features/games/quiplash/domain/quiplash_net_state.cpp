#include "features/games/quiplash/domain/quiplash_net_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_kept_members.h"
#include "core/json/json_key_order.h"
#include "core/json/json_read.h"
#include "features/games/quiplash/domain/ql_prompts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tavrune {

namespace {

// The text form of at most the first `atMost` items: the duel's lists name
// players, and the duel seats no more than kQuiplashMaxPlayers.
QStringList quiplashNames(const QJsonValue& v, qsizetype atMost = kQuiplashMaxPlayers) {
  QStringList out;
  const QJsonArray items = json::array(v);
  const qsizetype count = std::min(items.size(), atMost);
  out.reserve(count);
  for (qsizetype i = 0; i < count; ++i) out.append(json::text(items.at(i)));
  return out;
}

// The first kQuiplashMaxScores keys, in the frame's order where the text
// gives it, else the object's: the duel seats a few players, and a frame
// that names thousands must not cost the page a pass over them all.
QStringList quiplashScoreKeys(const QJsonObject& scores, const QString& text) {
  const qsizetype wanted = std::min<qsizetype>(scores.size(), kQuiplashMaxScores);
  QStringList keys = text.isEmpty() ? QStringList{} : json::keyOrderOf(text, QLatin1String("scores"), wanted);
  // A key the text writes twice is one member: the object's order then.
  if (keys.size() != wanted || QSet<QString>(keys.begin(), keys.end()).size() != keys.size()) {
    keys.clear();
    for (auto it = scores.begin(); it != scores.end() && keys.size() < wanted; ++it) keys.append(it.key());
  }
  return keys;
}

}  // namespace

std::optional<QuiplashNetState> QuiplashNetState::fromJson(const QJsonObject& f, const QString& text) {
  QuiplashNetState s;
  const auto value = [&](const char* key) { return f.value(QLatin1String(key)); };
  if (json::present(value("phase"))) s.phase = json::text(value("phase"));
  s.joined = quiplashNames(value("joined"));
  s.players = quiplashNames(value("players"));
  s.duel = json::wholeInt(value("duel"), 0);
  s.duels = json::wholeInt(value("duels"), 0);
  s.prompt = json::wholeInt(value("prompt"), -1);
  s.duelists = quiplashNames(value("duelists"));
  s.answered = quiplashNames(value("answered"));
  s.voted = quiplashNames(value("voted"));
  const QJsonObject scores = json::object(value("scores"));
  for (const QString& key : quiplashScoreKeys(scores, text)) {
    s.scores.append({key, json::wholeInt(scores.value(key), 0)});
  }
  s.deadlineMs = json::numberInt(value("deadlineMs"));
  s.startInMs = json::numberInt(value("startInMs"));
  s.myVote = json::wholeInt(value("myVote"), -1);
  s.leftText = json::text(value("leftText"));
  s.rightText = json::text(value("rightText"));
  s.leftAuthor = json::text(value("leftAuthor"));
  s.rightAuthor = json::text(value("rightAuthor"));
  s.leftVotes = json::wholeInt(value("leftVotes"), 0);
  s.rightVotes = json::wholeInt(value("rightVotes"), 0);
  s.unanimous = json::isTrue(value("unanimous"));
  return s;
}

std::optional<QByteArray> QuiplashNetState::cutFrame(QByteArrayView text) {
  // Every member fromJson reads, and the frame type the socket and the
  // controller read; the lists no further than fromJson reads them.
  static const std::vector<json::KeptMember> kept{
      {QLatin1String("t")},           {QLatin1String("phase")},
      {QLatin1String("joined"), kQuiplashMaxPlayers},
      {QLatin1String("players"), kQuiplashMaxPlayers},
      {QLatin1String("duel")},        {QLatin1String("duels")},
      {QLatin1String("prompt")},
      {QLatin1String("duelists"), kQuiplashMaxPlayers},
      {QLatin1String("answered"), kQuiplashMaxPlayers},
      {QLatin1String("voted"), kQuiplashMaxPlayers},
      {QLatin1String("scores"), kQuiplashMaxScores},
      {QLatin1String("deadlineMs")},  {QLatin1String("startInMs")},
      {QLatin1String("myVote")},      {QLatin1String("leftText")},
      {QLatin1String("rightText")},   {QLatin1String("leftAuthor")},
      {QLatin1String("rightAuthor")}, {QLatin1String("leftVotes")},
      {QLatin1String("rightVotes")},  {QLatin1String("unanimous")},
  };
  return json::keptMembersText(text, kept);
}

bool QuiplashNetState::active() const {
  return phase == QLatin1String("answer") || phase == QLatin1String("vote") || phase == QLatin1String("reveal");
}

bool QuiplashNetState::seated(const QString& me) const { return gameUsersHold(players, me); }
bool QuiplashNetState::amDuelist(const QString& me) const { return active() && gameUsersHold(duelists, me); }
bool QuiplashNetState::hasAnswered(const QString& me) const { return gameUsersHold(answered, me); }
bool QuiplashNetState::hasVoted(const QString& me) const { return gameUsersHold(voted, me); }

bool QuiplashNetState::canAnswer(const QString& me) const {
  return phase == QLatin1String("answer") && amDuelist(me) && !hasAnswered(me);
}

bool QuiplashNetState::canVote(const QString& me) const {
  return phase == QLatin1String("vote") && seated(me) && !amDuelist(me) && !hasVoted(me);
}

bool QuiplashNetState::canNext(const QString& me) const { return phase == QLatin1String("reveal") && seated(me); }

int QuiplashNetState::eligibleVoterCount() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(),
                                        [&](const QString& p) { return !gameUsersHold(duelists, p); }));
}

QString QuiplashNetState::duelWinner() const {
  if (leftVotes == rightVotes) return QString();
  return leftVotes > rightVotes ? leftAuthor : rightAuthor;
}

int QuiplashNetState::scoreOf(const QString& name) const {
  for (const QuiplashScore& entry : scores) {
    if (sameGameUser(entry.name, name)) return entry.score;
  }
  return 0;
}

QList<QuiplashScore> QuiplashNetState::rankedScores() const {
  // Each score looked up once, by the lower-cased name; filled from the back,
  // so the first entry of a name counts, as in scoreOf.
  QHash<QString, int> byName;
  byName.reserve(scores.size());
  for (auto it = scores.crbegin(); it != scores.crend(); ++it) byName.insert(it->name.toLower(), it->score);
  QList<QuiplashScore> ranked;
  ranked.reserve(players.size());
  for (const QString& name : players) ranked.append({name, byName.value(name.toLower(), 0)});
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const QuiplashScore& a, const QuiplashScore& b) { return a.score > b.score; });
  return ranked;
}

QStringList QuiplashNetState::scoreboard() const {
  QStringList board;
  for (const QuiplashScore& entry : rankedScores()) board.append(entry.name);
  return board;
}

QStringList QuiplashNetState::winners() const {
  const QList<QuiplashScore> ranked = rankedScores();
  if (ranked.isEmpty()) return {};
  const int top = ranked.first().score;
  if (top <= 0) return {};
  QStringList out;
  for (const QuiplashScore& entry : ranked) {
    if (entry.score == top) out.append(entry.name);
  }
  return out;
}

QString QuiplashNetState::promptText() const {
  const QStringList& prompts = qlPrompts();
  if (prompt < 0 || prompt >= prompts.size()) return QString();
  return prompts.at(prompt);
}

}  // namespace tavrune
