#include "journeys/headball_key_player.h"

#include "features/games/headball/domain/hb_physics.h"
#include "features/games/headball/presentation/controllers/headball_controller.h"
#include "features/games/headball/presentation/headball_page.h"

#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tavrune::journeys {

namespace {
// A kick lasts about this long on the field; another before it ends is lost.
constexpr int kKickEveryMs = 300;
constexpr int kStillMs = 1500;
constexpr int kBackOffMs = 600;
}  // namespace

void HeadballKeyPlayer::play() {
  const HeadballController& c = page_.controller();
  const HbState& s = c.hbState();
  const int seat = c.myIndex();
  if (seat < 0 || s.phase != QLatin1String("play") || s.freeze || seat >= s.players.size()) {
    hold(0);
    lastBallY_ = s.ballY;
    return;
  }
  const HbPlayer& me = s.players.at(seat);
  if (std::abs(s.ballX - stillX_) > 20 || std::abs(s.ballY - stillY_) > 20) {
    stillX_ = s.ballX;
    stillY_ = s.ballY;
    stillFor_.start();
  } else if (stillFor_.elapsed() > kStillMs) {
    backingOff_.start();
    stillFor_.start();
  }
  if (backingOff_.isValid() && backingOff_.elapsed() < kBackOffMs) {
    hold(seat == 0 ? -1 : 1);
    return;
  }
  // Between the ball and the own goal: seat 0 defends the left one.
  const double behind = seat == 0 ? -50 : 50;
  const double aim = std::clamp(s.ballX + behind, hbSeatMinX(seat), hbSeatMaxX(seat));
  const int move = std::abs(aim - me.x) < 12 ? 0 : aim > me.x ? 1 : -1;
  hold(move);
  const bool near = std::abs(s.ballX - me.x) < 120;
  const bool falling = s.ballY > lastBallY_;
  lastBallY_ = s.ballY;
  if (near && s.ballY > me.y + 20 && (!sinceKick_.isValid() || sinceKick_.elapsed() > kKickEveryMs)) {
    tap(Qt::Key_K);
    sinceKick_.start();
  } else if (near && falling && s.ballY < me.y - 120) {
    tap(Qt::Key_W);
  }
}

void HeadballKeyPlayer::hold(int move) {
  if (move == held_) return;
  QWindow* window = page_.window()->windowHandle();
  if (!window) return;
  if (held_ != 0) QTest::keyRelease(window, held_ > 0 ? Qt::Key_D : Qt::Key_A);
  if (move != 0) QTest::keyPress(window, move > 0 ? Qt::Key_D : Qt::Key_A);
  held_ = move;
}

void HeadballKeyPlayer::tap(int key) {
  if (QWindow* window = page_.window()->windowHandle()) QTest::keyClick(window, static_cast<Qt::Key>(key));
}

}  // namespace tavrune::journeys
