#include "journeys/pool_cue_player.h"

#include "features/games/pool/domain/pool_aim.h"
#include "features/games/pool/domain/pool_state.h"
#include "features/games/pool/domain/pool_table.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_page.h"
#include "features/games/pool/presentation/pool_view.h"
#include "support/pool_room_rules.h"

#include <QJsonObject>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tavrune::journeys {

namespace {

using testing::PoolRoomRules;
using testing::PoolSimBall;

constexpr int kSettledMs = 300;

bool isRack(const QList<PoolBall>& balls) {
  const QList<PoolSimBall> rack = PoolRoomRules::rack();
  if (balls.size() != rack.size()) return false;
  for (const PoolSimBall& r : rack) {
    const auto at = std::find_if(balls.begin(), balls.end(), [&](const PoolBall& b) { return b.id == r.id; });
    if (at == balls.end() || at->pocketed || at->x != r.x || at->y != r.y) return false;
  }
  return true;
}

// The referee as the table stands, with `me` to play.
PoolRoomRules refereeOf(const PoolState& s, const QString& me) {
  PoolRoomRules rules({QStringLiteral("sim"), nullptr});
  for (const QString& p : s.players) rules.apply(p, QJsonObject{{"op", "join"}});
  rules.apply(s.players.value(0), QJsonObject{{"op", "challenge"}, {"target", s.players.value(1)}});
  rules.apply(s.players.value(1), QJsonObject{{"op", "accept"}});
  QList<PoolSimBall> balls;
  for (const PoolBall& b : s.balls) balls.append(PoolSimBall{b.id, b.x, b.y, 0, 0, b.pocketed});
  rules.setBalls(balls);
  rules.setGroups(s.groups);
  rules.setBreakShot(isRack(s.balls));
  rules.setInHand(s.inHand);
  rules.setTurn(me);
  return rules;
}

// How good a shot's outcome is for `me`: the frame won, then going on at
// the table, then a clean miss; a foul or the frame lost last.
double outcome(const PoolRoomRules& after, const QString& me) {
  const double length = after.lastRun().frames.size();
  if (after.phase() == QLatin1String("end")) return after.winner() == me ? 1000 : -1000;
  if (!after.foul().isEmpty()) return -100 - length / 100;
  if (after.turn() == me) return 100 - length / 20;
  return -length / 100;
}

bool legalFor(const PoolRoomRules& rules, const QString& me, int id) {
  const QString group = rules.groupOf(me);
  if (id == 0) return false;
  const bool cleared = !group.isEmpty() && std::none_of(rules.balls().begin(), rules.balls().end(), [&](const PoolSimBall& b) {
    return !b.pocketed && poolBallIsMine(group, b.id);
  });
  if (cleared) return id == 8;
  return group.isEmpty() ? id != 8 : poolBallIsMine(group, id);
}

}  // namespace

PoolCuePlayer::Choice PoolCuePlayer::choose(bool mayPlace) const {
  const PoolController& c = page_.controller();
  const PoolState& s = c.state();
  const QString me = c.me();
  const PoolFit fit = table_.fit();
  const PoolRoomRules base = refereeOf(s, me);
  const auto toPixel = [&](QPointF table) { return fit.toView(table).toPoint(); };

  // Where the cue ball can be: where it lies, or, in hand, spots over the
  // table as far as the referee lets it go.
  QList<std::pair<std::optional<QPoint>, QPointF>> cues;
  if (s.inHand && mayPlace) {
    for (double ty = 150; ty < pool::kClothHeight; ty += 230) {
      for (double tx = 200; tx < pool::kClothWidth; tx += 320) {
        const QPoint pixel = toPixel(QPointF(tx, ty));
        const QPointF at = fit.toTable(pixel);
        PoolRoomRules probe = base;
        if (probe.apply(me, QJsonObject{{"op", "placecue"}, {"x", at.x()}, {"y", at.y()}}).accepted)
          cues.append({pixel, at});
      }
    }
  } else if (const std::optional<PoolBall> cue = c.cueBall()) {
    cues.append({std::nullopt, QPointF(cue->x, cue->y)});
  }

  Choice best;
  const auto consider = [&](const PoolRoomRules& from, const std::optional<QPoint>& place, QPointF cue, QPoint pixel) {
    const PoolPull pull = poolPull(cue, fit.toTable(pixel));
    if (pull.power <= PoolController::kLeastPower) return;
    PoolRoomRules after = from;
    if (!after.apply(me, QJsonObject{{"op", "shot"}, {"angle", pull.angle}, {"power", std::min(pull.power, 1.0)}}).accepted)
      return;
    const double score = outcome(after, me);
    if (score > best.score) best = Choice{place, pixel, pull.angle, pull.power, score};
  };
  for (const auto& [place, cue] : cues) {
    PoolRoomRules from = base;
    if (place) from.apply(me, QJsonObject{{"op", "placecue"}, {"x", cue.x()}, {"y", cue.y()}});
    const auto pullAlong = [&](double angle, double power) {
      return toPixel(cue - QPointF(std::cos(angle), std::sin(angle)) * 520 * power);
    };
    if (isRack(s.balls)) {
      consider(from, place, cue, pullAlong(0, 0.95));
      continue;
    }
    for (const PoolSimBall& b : from.balls()) {
      if (b.pocketed || !legalFor(from, me, b.id)) continue;
      const QPointF target(b.x, b.y);
      // Straight at the ball: a clean contact at least.
      const QPointF toBall = target - cue;
      consider(from, place, cue, pullAlong(std::atan2(toBall.y(), toBall.x()), 0.5));
      for (const QPointF& pocket : pool::kPockets) {
        const QPointF toPocket = pocket - target;
        const double pl = std::hypot(toPocket.x(), toPocket.y());
        const QPointF ghost = target - toPocket / pl * pool::kContact;
        const QPointF toGhost = ghost - cue;
        const double gl = std::hypot(toGhost.x(), toGhost.y());
        if (gl < 1 || QPointF::dotProduct(toGhost, toPocket) / (gl * pl) < 0.3) continue;
        const double angle = std::atan2(toGhost.y(), toGhost.x());
        for (const double power : {0.35, 0.55, 0.8}) {
          const QPoint pixel = pullAlong(angle, power);
          // The pixel the hand ends on turns the aim a little: the ones
          // around it as well.
          // around it as well (a cue ball in hand has spots enough).
          for (const QPoint& nudge : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            if (place && !nudge.isNull()) break;
            consider(from, place, cue, pixel + nudge);
            if (best.score >= 1000) return best;
          }
        }
        // A pot that keeps the turn will do.
        if (best.score >= 100) return best;
      }
    }
    if (best.score >= 100 && place) return best;
  }
  return best;
}

void PoolCuePlayer::play() {
  const PoolController& c = page_.controller();
  if (!c.isMyTurn() || !c.state().inHand) placed_ = false;
  if (!c.canAct()) return;
  // A hand waits for the table to stop moving in the window (a line of the
  // room's chat coming or going above the game moves it).
  if (table_.geometry() != lastGeometry_ || !settled_.isValid()) {
    lastGeometry_ = table_.geometry();
    settled_.start();
    return;
  }
  if (settled_.elapsed() < kSettledMs) return;
  QWindow* window = table_.window()->windowHandle();
  const std::optional<PoolBall> cue = c.cueBall();
  if (!window || !cue) return;
  if (cueBeforeClick_) {
    if (QPointF(cue->x, cue->y) != *cueBeforeClick_) {
      placed_ = true;
    } else if (c.stateRevision() == clickRevision_) {
      return;  // the room has not answered the click yet
    }
    cueBeforeClick_.reset();
  }
  const Choice choice = choose(!placed_);
  lastLook_ = QStringLiteral("score %1, %2 to (%3, %4) at %5/%6").arg(choice.score).arg(choice.place ? "a click" : "a drag").arg(choice.pullTo.x()).arg(choice.pullTo.y()).arg(choice.angle).arg(choice.power);
  if (choice.score <= -1e9) return;
  if (choice.place) {
    cueBeforeClick_ = QPointF(cue->x, cue->y);
    clickRevision_ = c.stateRevision();
    QTest::mouseClick(window, Qt::LeftButton, {}, table_.mapTo(table_.window(), *choice.place));
    return;
  }
  if (drag(choice)) ++shots_;
}

// Pressed on the cue ball, drawn back and let go, through the window.
bool PoolCuePlayer::drag(const Choice& choice) {
  const PoolController& c = page_.controller();
  const std::optional<PoolBall> cue = c.cueBall();
  QWindow* window = table_.window()->windowHandle();
  if (!cue || !window) return false;
  const QPoint from = table_.fit().toView(QPointF(cue->x, cue->y)).toPoint();
  const QPoint to = choice.pullTo;
  const auto inWindow = [&](QPoint p) { return table_.mapTo(table_.window(), p); };
  QTest::mousePress(window, Qt::LeftButton, {}, inWindow(from));
  for (int i = 1; i <= 6; ++i) QTest::mouseMove(window, inWindow(from + (to - from) * i / 6));
  const bool asChosen = c.canAct() && c.aimAngle() == choice.angle && c.aimPower() == std::min(choice.power, 1.0);
  // Back onto the cue ball where it is drawn now, which lets go unshot.
  const QPoint back = table_.fit().toView(QPointF(cue->x, cue->y)).toPoint();
  if (!asChosen) {
    lastLook_ += QStringLiteral("; the aim came out %1/%2").arg(c.aimAngle()).arg(c.aimPower());
    QTest::mouseMove(window, inWindow(back));
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(asChosen ? to : back));
  return asChosen;
}

}  // namespace tavrune::journeys
