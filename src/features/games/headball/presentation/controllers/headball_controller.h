#pragma once

#include "core/game_ui/game_controller.h"
#include "features/games/headball/domain/headball_match.h"
#include "features/games/headball/domain/hb_state.h"

#include <QPointer>

namespace tavrune {

class VoiceSession;

// One headball room at "/headball/ws": the lobby commands, the user's run,
// jump and kick, and the service's last whole state. The service simulates
// the match; this only says what the user does.
class HeadballController final : public SnapshotGameController<HbState>, public HeadballMatch {
  Q_OBJECT
 public:
  HeadballController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens = {},
                     QObject* parent = nullptr);

  QString me() const;
  const HbState& hbState() const override { return state(); }
  int myIndex() const override { return state().seatOf(me()); }
  bool amPlayer() const { return myIndex() >= 0; }
  bool playing() const { return state().phase == QLatin1String("play"); }
  int move() const { return move_; }

  void setMove(int move) override;
  void jump() override;
  void kick() override;
  void challenge(const QString& target);
  void accept();
  void decline();
  void restart();

 protected:
  std::optional<HbState> readState(const QJsonObject& frame) const override { return HbState::fromJson(frame); }

 private:
  void sendInput(const char* action);

  QPointer<VoiceSession> session_;
  int move_ = 0;
  int answeredOpen_ = 0;
};

}  // namespace tavrune
