#include "features/games/pool/presentation/controllers/pool_controller.h"

#include <algorithm>

#include "core/game_ui/game_room_people.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

PoolController::PoolController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens,
                               QObject* parent)
    : SnapshotGameController<PoolState>(QStringLiteral("pool"), channel, std::move(tokens), parent),
      session_(&session) {}

QString PoolController::me() const { return session_ ? session_->username() : QString(); }

bool PoolController::isMyTurn() const {
  const QString name = me();
  return !name.isEmpty() && sameGameUser(state().turn, name);
}

bool PoolController::shotPending() const {
  // Any state or shot frame answers it; a shot sent on an earlier
  // connection was lost with it.
  return pendingShotOpen_ != 0 && pendingShotOpen_ == socket().opens() && pendingShotRevision_ == stateRevision();
}

bool PoolController::canAct() const {
  return isMyTurn() && state().phase == QLatin1String("play") && !playingBack() && state().winner.isEmpty() &&
         !shotPending();
}

bool PoolController::amPlayer() const {
  const QString name = me();
  return !name.isEmpty() && gameUsersHold(state().players, name);
}

QString PoolController::myGroup() const { return state().groupOf(me()); }

std::optional<PoolBall> PoolController::cueBall() const {
  for (const PoolBall& b : state().balls) {
    if (b.id == 0 && !b.pocketed) return b;
  }
  return std::nullopt;
}

QList<PoolBall> PoolController::renderBalls() const {
  QList<PoolBall> out;
  if (playingBack() && frameIndex_ >= 0 && frameIndex_ < frames_.size()) {
    const PoolShotFrame& f = frames_.at(frameIndex_);
    for (int id : f.order) {
      const QPointF p = f.at.value(id);
      out.append(PoolBall{id, p.x(), p.y(), false});
    }
    return out;
  }
  for (const PoolBall& b : state().balls) {
    if (!b.pocketed) out.append(b);
  }
  return out;
}

void PoolController::setAim(double angle, double power) {
  aimAngle_ = angle;
  aimPower_ = std::clamp(power, 0.0, 1.0);
  aiming_ = true;
  notify();
}

void PoolController::shoot() {
  if (canAct() && aimPower_ > kLeastPower) {
    sendFields({{QStringLiteral("op"), QStringLiteral("shot")},
                {QStringLiteral("angle"), aimAngle_},
                {QStringLiteral("power"), aimPower_}});
    // Until the room answers, a second release must not shoot again.
    pendingShotOpen_ = socket().opens();
    pendingShotRevision_ = stateRevision();
    aimPower_ = 0;
  }
  aiming_ = false;
  notify();
}

void PoolController::placeCue(double x, double y) {
  sendFields({{QStringLiteral("op"), QStringLiteral("placecue")}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y}});
}

void PoolController::challenge(const QString& target) {
  sendFields({{QStringLiteral("op"), QStringLiteral("challenge")}, {QStringLiteral("target"), target}});
}

void PoolController::accept() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("accept")}}); }

void PoolController::decline() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("decline")}}); }

void PoolController::restart() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("reset")}}); }

std::optional<PoolState> PoolController::readState(const QJsonObject& frame) const {
  return PoolState::fromJson(frame);
}

void PoolController::otherFrame(const QJsonObject& frame) {
  if (frame.value(QLatin1String("t")) == QLatin1String("shot")) playShot(frame);
}

void PoolController::playShot(const QJsonObject& frame) {
  std::optional<QList<PoolShotFrame>> frames = readPoolShotFrames(frame);
  if (!frames) return;
  pendingShotOpen_ = 0;
  if (frames->isEmpty()) return;
  frames_ = std::move(*frames);
  frameIndex_ = 0;
  stopPlayback();
  playback_ = Clock::instance().createTimer(this);
  connect(playback_, &Timer::timeout, this, &PoolController::nextFrame);
  playback_->start(kPlaybackFrameMs);
  notify();
}

void PoolController::nextFrame() {
  ++frameIndex_;
  if (frameIndex_ >= frames_.size()) {
    frameIndex_ = static_cast<int>(frames_.size()) - 1;
    stopPlayback();
  }
  notify();
}

void PoolController::stopPlayback() {
  if (!playback_) return;
  playback_->stop();
  playback_->deleteLater();
  playback_ = nullptr;
}

}  // namespace tavrune
