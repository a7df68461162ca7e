#pragma once

#include "core/game_ui/room_names.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QHBoxLayout;
class QWidget;

namespace tavrune {

class DuelBar;
class GameWatchChips;
class PredictionBar;

// What a game page shows beside its top bar: who plays and who watches, the
// watchers' prediction on a two-player match and the duel challenge. Each
// part is kept and updated in place as frames come, so a frame that changes
// nothing in them rebuilds nothing.
class MatchBarParts {
 public:
  MatchBarParts(QHBoxLayout* row, QWidget* owner) : row_(row), owner_(owner) {}

  void update(const QString& gameKey, const QString& room, const QStringList& players, const RoomNames& watchers,
              const QString& me, bool seated, bool compact);

 private:
  QHBoxLayout* row_;
  QWidget* owner_;
  QPointer<GameWatchChips> chips_;
  QPointer<PredictionBar> prediction_;
  QPointer<DuelBar> duel_;
  bool duelPlaying_ = false;
};

}  // namespace tavrune
