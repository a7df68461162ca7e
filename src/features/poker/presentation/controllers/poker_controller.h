#pragma once

#include "core/game_ui/game_controller.h"
#include "core/voice_session/voice_session.h"
#include "features/activities/domain/games/poker/poker_state.h"

#include <QPointer>

namespace tavrune {

// The poker page's room at "/poker/ws". The table's countdown is the page's
// own, so every tick notifies.
class PokerController final : public SnapshotGameController<PkState> {
  Q_OBJECT
 public:
  PokerController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens = {},
                  QObject* parent = nullptr);

  // The user's own name is the voice session's, never the frame's "you".
  QString me() const { return session_ ? session_->username() : QString(); }
  const PkSeat* mySeat() const { return state().mySeat(me()); }
  bool isMyTurn() const { return state().isMyTurn(me()); }
  qint64 maxRaiseTo() const { return state().maxRaiseTo(me()); }
  bool canStart() const { return state().canStart(); }

  void joinLobby() { send(QJsonObject{{"op", "join"}}); }
  void leaveLobby() { send(QJsonObject{{"op", "leave"}}); }
  void requestStart() { send(QJsonObject{{"op", "start"}}); }
  void restart() { send(QJsonObject{{"op", "reset"}}); }

  void fold() { action(QStringLiteral("fold")); }
  void check() { action(QStringLiteral("check")); }
  void call() { action(QStringLiteral("call")); }
  void allIn() { action(QStringLiteral("allin")); }
  // The total the user's bet in this round is to reach.
  void raiseTo(qint64 amount);

 protected:
  std::optional<PkState> readState(const QJsonObject& frame) const override { return PkState::fromJson(frame); }
  void tick() override { notify(); }

 private:
  void action(const QString& name);

  QPointer<VoiceSession> session_;
};

}  // namespace tavrune
