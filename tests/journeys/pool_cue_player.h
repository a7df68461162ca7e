#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QPointF>
#include <QString>
#include <optional>

namespace tavrune {
class PoolPage;
class PoolView;
}  // namespace tavrune

namespace tavrune::journeys {

// A pool player at the mouse: on its turn it looks at the table the page
// shows, places a cue ball in hand with a click, and shoots with a drag
// back from the cue ball, choosing among the pots it sees the one the
// referee would let it go on from (the stand-in's own table and referee,
// run on the table as shown, stand in for the player's eye).
class PoolCuePlayer {
 public:
  PoolCuePlayer(PoolPage& page, PoolView& table) : page_(page), table_(table) {}

  // One look at the table: a click or a drag when it is this player's turn.
  void play();
  int shots() const { return shots_; }
  // What the last look came to, for a journey that failed.
  QString lastLook() const { return lastLook_; }

 private:
  struct Choice {
    std::optional<QPoint> place;  // where to click the cue ball in hand
    QPoint pullTo;                // where the drag back from the cue ball ends
    double angle = 0;             // the aim the drag gives
    double power = 0;
    double score = -1e9;
  };
  Choice choose(bool mayPlace) const;
  // A table that moved under the hand aims elsewhere: the drag then goes
  // back to the cue ball and lets go without a shot.
  bool drag(const Choice& choice);

  PoolPage& page_;
  PoolView& table_;
  int shots_ = 0;
  QRect lastGeometry_;
  QElapsedTimer settled_;
  QString lastLook_;
  // A cue ball clicked into place waits for the room to show it moved
  // before the shot is chosen from where it lies.
  std::optional<QPointF> cueBeforeClick_;
  int clickRevision_ = 0;
  bool placed_ = false;
};

}  // namespace tavrune::journeys
