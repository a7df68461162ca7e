#include "core/game_ui/game_vote_tally.h"

namespace tavrune {

GameVoteTally::GameVoteTally(const QList<std::pair<QString, QString>>& votes) {
  exact_.reserve(votes.size());
  for (const auto& vote : votes) {
    const QString& name = vote.second;
    if (name.isEmpty()) continue;
    const auto it = exact_.constFind(name);
    if (it != exact_.constEnd()) {
      ++entries_[*it].second;
      continue;
    }
    const qsizetype at = entries_.size();
    entries_.append({name, 1});
    exact_.insert(name, at);
    const QString folded = name.toLower();
    if (!firstIgnoringCase_.contains(folded)) firstIgnoringCase_.insert(folded, at);
  }
}

int GameVoteTally::of(const QString& name) const {
  const auto it = firstIgnoringCase_.constFind(name.toLower());
  return it == firstIgnoringCase_.constEnd() ? 0 : entries_.at(*it).second;
}

}  // namespace tavrune
