#include "features/games/kelime/domain/kelime_net_state.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"
#include "features/games/kelime/domain/kelime_logic.h"

#include <QJsonArray>

namespace tavrune {

std::optional<KelimeNetState> KelimeNetState::fromJson(const QJsonObject& json) {
  KelimeNetState s;
  s.phase = json::textOr(json.value(QLatin1String("phase")), QStringLiteral("lobby"));
  s.joined = RoomNames::fromItemsJson(json.value(QLatin1String("joined")));
  s.players = json::itemTexts(json.value(QLatin1String("players")));
  s.winner = json::textOr(json.value(QLatin1String("winner")));
  s.revealed = json::textOr(json.value(QLatin1String("revealed")));
  s.deadlineMs = json::numberInt(json.value(QLatin1String("deadlineMs")));
  s.startInMs = json::numberInt(json.value(QLatin1String("startInMs")));
  const QJsonValue counts = json.value(QLatin1String("counts"));
  if (counts.isObject()) {
    const QJsonObject map = counts.toObject();
    for (auto it = map.begin(); it != map.end(); ++it)
      s.counts.append({it.key(), json::wholeInt(it.value())});
  }
  for (const QJsonValue& row : json::array(json.value(QLatin1String("board")))) {
    if (!row.isObject()) continue;
    const QJsonObject r = row.toObject();
    if (!r.value(QLatin1String("w")).isString() || !r.value(QLatin1String("f")).isArray()) continue;
    KelimeRow kept{r.value(QLatin1String("w")).toString(), {}};
    for (const QJsonValue& f : r.value(QLatin1String("f")).toArray()) kept.f.append(json::wholeInt(f));
    s.board.append(std::move(kept));
  }
  return s;
}

bool KelimeNetState::seated(const QString& me) const { return gameUsersHold(players, me); }

int KelimeNetState::countOf(const QString& name) const {
  for (const auto& entry : counts) {
    if (sameGameUser(entry.first, name)) return entry.second;
  }
  return 0;
}

bool KelimeNetState::solved(const QString& me) const { return !winner.isEmpty() && sameGameUser(winner, me); }

bool KelimeNetState::canGuess(const QString& me) const {
  return phase == QLatin1String("play") && seated(me) && winner.isEmpty() && !meOut(me);
}

QHash<QString, int> KelimeNetState::letterStatus() const {
  QList<KlGuessRow> rows;
  rows.reserve(board.size());
  for (const KelimeRow& r : board) rows.append(KlGuessRow{r.w, r.f});
  return klLetterStatus(rows);
}

QList<QList<KelimeTile>> kelimeGrid(const KelimeNetState& state, const QString& me, const QString& typed) {
  const bool typing = state.canGuess(me);
  const QStringList active = typing ? klLetters(klFold(typed)) : QStringList();
  QList<QList<KelimeTile>> grid;
  for (int r = 0; r < KelimeNetState::kMaxGuesses; ++r) {
    QList<KelimeTile> row;
    const bool guessed = r < state.board.size();
    const QStringList letters = guessed ? klLetters(state.board.at(r).w) : QStringList();
    for (int c = 0; c < KelimeNetState::kWordLength; ++c) {
      KelimeTile tile;
      if (guessed) {
        tile.letter = letters.value(c);
        const QList<int>& f = state.board.at(r).f;
        const int v = c < f.size() ? f.at(c) : -1;
        tile.value = v >= 0 && v <= 2 ? v : -1;
      } else if (typing && r == state.board.size()) {
        tile.letter = active.value(c);
        tile.active = true;
      }
      row.append(tile);
    }
    grid.append(row);
  }
  return grid;
}

}  // namespace tavrune
