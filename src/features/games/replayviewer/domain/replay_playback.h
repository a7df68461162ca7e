#pragma once

namespace tavrune {

// Where a replay stands and whether it plays on by itself. Autoplay steps
// one position a tick and stops at the last; it never rewinds.
class ReplayPlayback {
 public:
  static constexpr int kStepMs = 700;

  void setCount(int boards);
  int count() const { return count_; }
  int index() const { return index_; }
  int last() const { return count_ > 0 ? count_ - 1 : 0; }
  bool playing() const { return playing_; }

  bool canPrevious() const { return index_ > 0; }
  bool canNext() const { return index_ < last(); }
  bool canPlay() const { return count_ >= 2; }

  void previous();
  void next();
  // A slider position, rounded to the nearest whole position; play goes on.
  void seek(double value);
  // Starts or stops play.
  void toggle();
  // One autoplay step: on while a position is left, else play stops.
  void tick();

 private:
  int count_ = 0;
  int index_ = 0;
  bool playing_ = false;
};

}  // namespace tavrune
