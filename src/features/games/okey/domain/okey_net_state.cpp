#include "features/games/okey/domain/okey_net_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"
#include "features/games/okey/domain/okey_logic.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace tavrune {

namespace {

// Reads one okey frame; `readable` falls when a number is not one.
class OkeyFrameReader {
 public:
  explicit OkeyFrameReader(const QJsonObject& frame) : frame_(frame) {}

  bool readable() const { return readable_; }

  QString text(const char* key, const QString& missing = QString()) const {
    return json::textOr(frame_.value(QLatin1String(key)), missing);
  }
  bool flag(const char* key) const { return json::isTrue(frame_.value(QLatin1String(key))); }
  int integer(const char* key) { return number(frame_.value(QLatin1String(key))); }
  qint64 wide(const char* key) {
    const QJsonValue v = frame_.value(QLatin1String(key));
    if (!json::present(v)) return 0;
    if (!v.isDouble()) {
      readable_ = false;
      return 0;
    }
    return json::numberInt(v);
  }
  QStringList names(const char* key) const { return json::texts(frame_.value(QLatin1String(key))); }
  RoomNames room(const char* key) const { return RoomNames::fromJson(frame_.value(QLatin1String(key))); }
  QList<int> tiles(const char* key) { return tilesOf(frame_.value(QLatin1String(key))); }
  QHash<QString, QList<int>> tileMap(const char* key) {
    QHash<QString, QList<int>> out;
    const QJsonObject map = json::object(frame_.value(QLatin1String(key)));
    for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key(), tilesOf(it.value()));
    return out;
  }
  QHash<QString, int> intMap(const char* key) {
    QHash<QString, int> out;
    const QJsonObject map = json::object(frame_.value(QLatin1String(key)));
    for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key(), number(it.value()));
    return out;
  }
  QList<QStringList> teams(const char* key) const {
    QList<QStringList> out;
    for (const QJsonValue& team : json::array(frame_.value(QLatin1String(key)))) out.append(json::texts(team));
    return out;
  }

 private:
  int number(const QJsonValue& v) {
    if (!json::present(v)) return 0;
    if (!v.isDouble()) {
      readable_ = false;
      return 0;
    }
    return static_cast<int>(std::clamp<qint64>(json::numberInt(v), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
  }
  QList<int> tilesOf(const QJsonValue& v) {
    QList<int> out;
    for (const QJsonValue& item : json::array(v)) out.append(number(item));
    return out;
  }

  QJsonObject frame_;
  bool readable_ = true;
};

}  // namespace

std::optional<OkeyNetState> OkeyNetState::fromJson(const QJsonObject& json) {
  OkeyFrameReader r(json);
  OkeyNetState s;
  s.phase = r.text("phase", QStringLiteral("lobby"));
  s.is101 = r.flag("is101");
  s.joined = r.room("joined");
  s.players = r.names("roster");
  s.turn = r.text("turn");
  s.drawn = r.flag("drawn");
  s.indicator = r.integer("indicator");
  s.okeyColor = r.integer("okeyColor");
  s.okeyNum = r.integer("okeyNum");
  s.pileCount = r.integer("pileCount");
  s.discards = r.tileMap("discards");
  s.handCounts = r.intMap("handCounts");
  s.scores = r.intMap("scores");
  s.winner = r.text("winner");
  s.deadlineMs = r.wide("deadlineMs");
  s.startInMs = r.wide("startInMs");
  s.rack = r.tiles("rack");
  s.racks = r.tileMap("racks");
  s.teamMode = r.flag("teamMode");
  s.teams = r.teams("teams");
  s.teamScores = r.tiles("teamScores");
  s.chFrom = r.text("chFrom");
  s.chTo = r.text("chTo");
  if (!r.readable()) return std::nullopt;
  return s;
}

bool OkeyNetState::isMyTurn(const QString& me) const {
  return phase == QLatin1String("play") && !turn.isEmpty() && sameGameUser(turn, me);
}

bool OkeyNetState::canDrawPile(const QString& me) const { return isMyTurn(me) && !drawn && pileCount >= 1; }

std::optional<int> OkeyNetState::leftDiscardTop(const QString& me) const {
  const qsizetype n = players.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (!sameGameUser(players.at(i), me)) continue;
    const QList<int> pile = discards.value(players.at((i + n - 1) % n));
    if (pile.isEmpty()) return std::nullopt;
    return pile.last();
  }
  return std::nullopt;
}

bool OkeyNetState::canDrawDiscard(const QString& me) const {
  return isMyTurn(me) && !drawn && leftDiscardTop(me).has_value();
}

bool OkeyNetState::canDiscard(const QString& me) const { return isMyTurn(me) && drawn; }

bool OkeyNetState::canGoOutDiscarding(int tile) const {
  if (!drawn || rack.size() != 15) return false;
  const qsizetype at = rack.indexOf(tile);
  if (at < 0) return false;
  QList<int> rest = rack;
  rest.removeAt(at);
  return okeyCanGoOut(rest, okeyColor, okeyNum);
}

bool OkeyNetState::seated(const QString& me) const { return gameUsersHold(players, me); }

QString OkeyNetState::rosterName(const QString& me) const {
  for (const QString& name : players) {
    if (sameGameUser(name, me)) return name;
  }
  return me;
}

int OkeyNetState::teamOf(const QString& name) const {
  for (qsizetype i = 0; i < teams.size(); ++i) {
    if (gameUsersHold(teams.at(i), name)) return static_cast<int>(i);
  }
  return -1;
}

int OkeyNetState::myTeamIndex(const QString& me) const { return teamOf(me); }

std::optional<QString> OkeyNetState::partnerOf(const QString& me) const {
  const int team = myTeamIndex(me);
  if (team < 0) return std::nullopt;
  for (const QString& member : teams.at(team)) {
    if (!sameGameUser(member, me)) return member;
  }
  return std::nullopt;
}

bool OkeyNetState::hasPartner(const QString& me) const {
  return phase == QLatin1String("lobby") && partnerOf(me).has_value();
}

bool OkeyNetState::outgoingProposal(const QString& me) const { return !chFrom.isEmpty() && sameGameUser(chFrom, me); }

bool OkeyNetState::incomingProposal(const QString& me) const { return !chTo.isEmpty() && sameGameUser(chTo, me); }

QStringList OkeyNetState::winningTeam() const {
  if (winner.isEmpty() || teams.isEmpty()) return {};
  const int team = teamOf(winner);
  return team >= 0 ? teams.at(team) : QStringList{};
}

int OkeyNetState::myTeamScore(const QString& me) const {
  const int i = myTeamIndex(me);
  return i >= 0 && i < teamScores.size() ? teamScores.at(i) : 0;
}

std::optional<int> OkeyNetState::okeyTile() const {
  if (okeyColor < 0 || okeyColor >= kOkColours || okeyNum < 1 || okeyNum > kOkNumbers) return std::nullopt;
  return okeyColor * kOkNumbers + okeyNum - 1;
}

bool OkeyNetState::wild(int code) const { return okIsWild(code, okeyColor, okeyNum); }

bool OkeyNetState::won(const QString& me) const {
  if (winner.isEmpty()) return false;
  if (teamMode) return gameUsersHold(winningTeam(), me);
  return sameGameUser(winner, me);
}

}  // namespace tavrune
