#include "features/games/spyfall/domain/spyfall_net_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_key_order.h"
#include "core/json/json_read.h"
#include "features/games/spyfall/domain/sp_locations.h"

#include <QJsonArray>

#include <algorithm>

namespace tavrune {

namespace {

// QJsonObject sorts its keys; the frame's text keeps the service's order.
QStringList spyfallVoteKeys(const QJsonObject& votes, const QString& text) {
  return json::keysInOrder(votes, text.isEmpty() ? QStringList{} : json::keyOrderOf(text, QLatin1String("votes")));
}

bool spyfallPhaseIn(const QString& phase, std::initializer_list<const char*> phases) {
  for (const char* p : phases) {
    if (phase == QLatin1String(p)) return true;
  }
  return false;
}

}  // namespace

std::optional<SpyfallNetState> SpyfallNetState::fromJson(const QJsonObject& json, const QString& text) {
  SpyfallNetState s;
  const auto value = [&json](const char* key) { return json.value(QLatin1String(key)); };
  if (json::present(value("phase"))) s.phase = json::text(value("phase"));
  s.joined = RoomNames::fromJson(value("joined"));
  s.players = json::texts(value("players"));
  const QJsonObject votes = json::object(value("votes"));
  for (const QString& voter : spyfallVoteKeys(votes, text)) s.votes.append({voter, json::text(votes.value(voter))});
  s.accused = json::text(value("accused"));
  s.accusedWasSpy = json::isTrue(value("accusedWasSpy"));
  s.winner = json::text(value("winner"));
  s.deadlineMs = json::numberInt(value("deadlineMs"));
  s.startInMs = json::numberInt(value("startInMs"));
  s.isSpy = json::isTrue(value("isSpy"));
  s.loc = json::wholeInt(value("loc"), -1);
  s.role = json::wholeInt(value("role"), -1);
  s.endSpy = json::text(value("endSpy"));
  s.endLoc = json::wholeInt(value("endLoc"), -1);
  s.spyGuessed = json::isTrue(value("spyGuessed"));
  s.spyGuessRight = json::isTrue(value("spyGuessRight"));
  return s;
}

bool SpyfallNetState::active() const { return spyfallPhaseIn(phase, {"reveal", "question", "vote", "spyGuess"}); }

bool SpyfallNetState::seated(const QString& me) const { return gameUsersHold(players, me); }

bool SpyfallNetState::canCallVote(const QString& me) const { return phase == QLatin1String("question") && seated(me); }

bool SpyfallNetState::isMyVoteAllowed(const QString& me) const { return phase == QLatin1String("vote") && seated(me); }

bool SpyfallNetState::canSpyGuess(const QString& me) const {
  return isSpy && seated(me) && spyfallPhaseIn(phase, {"question", "spyGuess"});
}

std::optional<QString> SpyfallNetState::myVote(const QString& me) const {
  for (const auto& [voter, suspect] : votes) {
    if (sameGameUser(voter, me)) return suspect;
  }
  return std::nullopt;
}

GameVoteTally SpyfallNetState::tally() const { return GameVoteTally(votes); }

bool SpyfallNetState::locInRange() const { return loc >= 0 && loc < spLocations().size(); }

bool SpyfallNetState::haveCard() const { return isSpy || locInRange(); }

QString SpyfallNetState::myLocation() const { return !isSpy && locInRange() ? spLocations().at(loc).name : QString(); }

QString SpyfallNetState::myRole() const {
  if (isSpy || !locInRange()) return QString();
  const QStringList& roles = spLocations().at(loc).roles;
  return role >= 0 && role < roles.size() ? roles.at(role) : QString();
}

QString SpyfallNetState::endLocation() const {
  return endLoc >= 0 && endLoc < spLocations().size() ? spLocations().at(endLoc).name : QString();
}

}  // namespace tavrune
