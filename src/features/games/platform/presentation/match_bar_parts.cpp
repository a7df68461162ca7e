#include "features/games/platform/presentation/match_bar_parts.h"

#include "features/games/duel/presentation/duel_bar.h"
#include "features/games/predictions/presentation/prediction_bar.h"
#include "shared/game_ui/game_watch_chips.h"

#include <QHBoxLayout>

namespace tavrune {

void MatchBarParts::update(const QString& gameKey, const QString& room, const QStringList& players,
                          const RoomNames& watchers, const QString& me, bool seated, bool compact) {
  if (chips_) {
    chips_->setPeople(players, watchers, compact);
  } else {
    chips_ = new GameWatchChips(players, watchers, me, compact, owner_);
    row_->insertWidget(0, chips_);
  }
  // A prediction and a duel are between two players.
  if (players.size() != 2) {
    delete prediction_;
    delete duel_;
    return;
  }
  const PredictionPairing pairing{gameKey, players.at(0), players.at(1), !seated};
  if (prediction_) {
    prediction_->setPairing(pairing);
  } else {
    prediction_ = new PredictionBar(pairing, owner_);
    row_->addWidget(prediction_);
  }
  // A watcher's challenge and a player's answer are different bars.
  if (duel_ && duelPlaying_ != seated) delete duel_;
  if (!duel_) {
    duel_ = new DuelBar(gameKey, room, me, seated, owner_);
    duelPlaying_ = seated;
    row_->addWidget(duel_);
  }
}

}  // namespace tavrune
