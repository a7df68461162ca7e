#pragma once

#include "features/games/headball/domain/hb_state.h"

namespace tavrune {

// What the game object reads and drives of one headball room: the latest
// state, the user's seat, and the inputs that go to the service.
class HeadballMatch {
 public:
  virtual ~HeadballMatch() = default;
  virtual const HbState& hbState() const = 0;
  // 0 or 1 for a player, -1 for a watcher.
  virtual int myIndex() const = 0;
  virtual void setMove(int move) = 0;
  virtual void jump() = 0;
  virtual void kick() = 0;
};

}  // namespace tavrune
