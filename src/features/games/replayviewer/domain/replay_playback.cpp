#include "features/games/replayviewer/domain/replay_playback.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

void ReplayPlayback::setCount(int boards) {
  count_ = std::max(0, boards);
  index_ = std::clamp(index_, 0, last());
}

void ReplayPlayback::previous() {
  if (canPrevious()) --index_;
}

void ReplayPlayback::next() {
  if (canNext()) ++index_;
}

void ReplayPlayback::seek(double value) { index_ = std::clamp(static_cast<int>(std::lround(value)), 0, last()); }

void ReplayPlayback::toggle() {
  if (!playing_ && !canPlay()) return;
  playing_ = !playing_;
}

void ReplayPlayback::tick() {
  if (!playing_) return;
  if (index_ < last()) ++index_;
  else playing_ = false;
}

}  // namespace tavrune
