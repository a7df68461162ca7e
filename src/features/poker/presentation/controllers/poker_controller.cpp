/*
 * Turns the player's choices into "action" frames for the poker room, while the base class owns
 * the socket and the state.
 */
#include "features/poker/presentation/controllers/poker_controller.h"

namespace tavrune {

PokerController::PokerController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens,
                                 QObject* parent)
    : SnapshotGameController<PkState>(QStringLiteral("poker"), channel, std::move(tokens), parent), session_(&session) {}

void PokerController::action(const QString& name) { send(QJsonObject{{"op", "action"}, {"action", name}}); }

void PokerController::raiseTo(qint64 amount) {
  // The amount travels only with a raise: raiseTo(200) sends
  // {"op":"action","action":"raise","amount":200}.
  send(QJsonObject{{"op", "action"}, {"action", "raise"}, {"amount", amount}});
}

}  // namespace tavrune
