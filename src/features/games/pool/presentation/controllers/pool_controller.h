#pragma once

#include <QPointer>

#include "core/game_ui/game_controller.h"
#include "features/games/pool/domain/pool_state.h"

namespace tavrune {

class VoiceSession;

// One pool room at "/pool/ws": the lobby commands, the user's shots and
// cue-ball placements, the service's last whole state, and the playback of
// each shot from the ball positions the service computed. The client never
// moves a ball itself.
class PoolController final : public SnapshotGameController<PoolState> {
  Q_OBJECT
 public:
  static constexpr qint64 kPlaybackFrameMs = 33;
  static constexpr double kLeastPower = 0.02;

  PoolController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens = {},
                 QObject* parent = nullptr);

  QString me() const;
  bool isMyTurn() const;
  // The user's turn, in play, no playback, no winner, and no shot of the
  // user's still unanswered.
  bool canAct() const;
  bool amPlayer() const;
  QString myGroup() const;
  // The cue ball of the state (never of a playback frame), if on the table.
  std::optional<PoolBall> cueBall() const;
  // The balls to draw now: the playback frame's while one runs, else the
  // state's balls still on the table.
  QList<PoolBall> renderBalls() const;
  bool playingBack() const { return !playback_.isNull(); }
  int playbackFrame() const { return frameIndex_; }
  int playbackLength() const { return static_cast<int>(frames_.size()); }

  double aimAngle() const { return aimAngle_; }
  double aimPower() const { return aimPower_; }
  bool aiming() const { return aiming_; }

  void setAim(double angle, double power);
  // The drag has ended: sends the shot when the user may act and the power
  // is above kLeastPower; the aim ends either way.
  void shoot();
  void placeCue(double x, double y);
  void challenge(const QString& target);
  void accept();
  void decline();
  void restart();

 protected:
  std::optional<PoolState> readState(const QJsonObject& frame) const override;
  void otherFrame(const QJsonObject& frame) override;

 private:
  void playShot(const QJsonObject& frame);
  void nextFrame();
  void stopPlayback();
  bool shotPending() const;

  QPointer<VoiceSession> session_;
  double aimAngle_ = 0;
  double aimPower_ = 0;
  bool aiming_ = false;
  QList<PoolShotFrame> frames_;
  int frameIndex_ = 0;
  QPointer<Timer> playback_;
  // The connection a sent shot went out on, 0 when none waits for its answer.
  int pendingShotOpen_ = 0;
  int pendingShotRevision_ = 0;
};

}  // namespace tavrune
