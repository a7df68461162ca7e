#include "features/games/shedding/domain/shed_net_state.h"

#include "core/json/json_read.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

namespace tavrune {

namespace {

bool shedSameName(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }

bool shedHasName(const QStringList& names, const QString& me) {
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return shedSameName(n, me); });
}

}  // namespace

ShedNetState ShedNetState::fromJson(const QJsonObject& frame, const ShedRules& rules) {
  ShedNetState s(rules);
  s.phase = json::textOr(frame.value(QLatin1String("phase")), s.phase);
  s.joined = RoomNames::fromJson(frame.value(QLatin1String("joined")));
  s.players = json::texts(frame.value(QLatin1String("players")));
  s.turn = json::textOr(frame.value(QLatin1String("turn")));
  s.dir = json::wholeInt(frame.value(QLatin1String("dir")), 1) == -1 ? -1 : 1;
  s.top = json::clampedInt(frame.value(QLatin1String("top")), 0, rules.deckSize - 1, 0);
  s.choice = json::clampedInt(frame.value(rules.choiceKey), 0, rules.choices - 1, 0);
  const QJsonObject counts = json::object(frame.value(QLatin1String("counts")));
  for (auto it = counts.begin(); it != counts.end(); ++it) s.counts.insert(it.key(), json::wholeInt(it.value(), 0));
  s.pile = json::wholeInt(frame.value(QLatin1String("pile")), 0);
  s.pending = json::textOr(frame.value(QLatin1String("pending")));
  s.winner = json::textOr(frame.value(QLatin1String("winner")));
  s.deadlineMs = json::numberInt(frame.value(QLatin1String("deadlineMs")), 0);
  s.startInMs = json::numberInt(frame.value(QLatin1String("startInMs")), 0);
  // An entry that is no card of this deck would be offered for play (or index
  // the faces out of range), so it is left out.
  for (const QJsonValue& item : json::array(frame.value(QLatin1String("hand")))) {
    if (!item.isDouble()) continue;
    const qint64 card = json::numberInt(item);
    if (card >= 0 && card < rules.deckSize) s.hand.append(static_cast<int>(card));
  }
  return s;
}

bool ShedNetState::isMyTurn(const QString& me) const {
  return phase == QLatin1String("play") && !turn.isEmpty() && shedSameName(turn, me);
}

bool ShedNetState::canPlay(int card, const QString& me) const {
  return isMyTurn(me) && hand.contains(card) && rules->isPlayable(card, top, choice);
}

bool ShedNetState::mustCallLastCard(const QString& me) const { return isMyTurn(me) && hand.size() == 2; }

bool ShedNetState::amPending(const QString& me) const { return !pending.isEmpty() && shedSameName(pending, me); }

bool ShedNetState::canCatch(const QString& me) const {
  return phase == QLatin1String("play") && !pending.isEmpty() && !shedSameName(pending, me) && seated(me);
}

bool ShedNetState::seated(const QString& me) const { return shedHasName(players, me); }

bool ShedNetState::amJoined(const QString& me) const { return joined.holds(me); }

bool ShedNetState::canStart(const QString& me) const { return amJoined(me) && joined.size() >= 2; }

QList<int> shedShuffledDeck(const ShedRules& rules, QRandomGenerator& random) {
  QList<int> deck(rules.deckSize);
  std::iota(deck.begin(), deck.end(), 0);
  std::shuffle(deck.begin(), deck.end(), random);
  return deck;
}

}  // namespace tavrune
