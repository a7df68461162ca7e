#pragma once

#include <QElapsedTimer>

namespace tavrune {
class HeadballPage;
}

namespace tavrune::journeys {

// A headball player at the keyboard: from the field the page shows, it runs
// to the side of the ball that faces the other goal, kicks the ball at its
// feet and jumps at a ball dropping onto it, all with the keys a user
// presses (held A or D, a tap of W or K) on the page's window. A ball that
// stays put makes it step back and come again, as a player does.
class HeadballKeyPlayer {
 public:
  explicit HeadballKeyPlayer(HeadballPage& page) : page_(page) {}
  ~HeadballKeyPlayer() { hold(0); }

  // One look at the field and the keys it asks for; called as often as the
  // test's loop turns.
  void play();

 private:
  void hold(int move);
  void tap(int key);

  HeadballPage& page_;
  int held_ = 0;
  double lastBallY_ = 0;
  QElapsedTimer sinceKick_;
  // A ball that lies still where the player cannot get at it (pinched
  // between the two heads, say) makes the player step back for a run-up.
  double stillX_ = -1;
  double stillY_ = -1;
  QElapsedTimer stillFor_;
  QElapsedTimer backingOff_;
};

}  // namespace tavrune::journeys
