/*
 * Turns what the user does in one headball room into socket messages. The held run direction is
 * shared state: each input message carries it, so a jump or kick repeats the run. Inputs need a
 * seat in the room, while the lobby commands go out without that check.
 */
#include "features/games/headball/presentation/controllers/headball_controller.h"

#include "core/voice_session/voice_session.h"

#include <algorithm>

namespace tavrune {

HeadballController::HeadballController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens,
                                       QObject* parent)
    : SnapshotGameController<HbState>(QStringLiteral("headball"), channel, std::move(tokens), parent),
      session_(&session) {
  // A run held while the link was down would be lost until the key changes:
  // the first frame of each new connection answers its join, and the room
  // hears the run again.
  connect(&socket(), &GameSocket::frameReceived, this, [this] {
    // Frames keep arriving, but the open count differs from the remembered one only at the first
    // frame of a connection.
    if (socket().opens() == answeredOpen_) return;
    answeredOpen_ = socket().opens();
    if (move_ != 0 && amPlayer()) sendInput(nullptr);
  });
}

// A session destroyed first clears the QPointer, and the name is then empty.
QString HeadballController::me() const { return session_ ? session_->username() : QString(); }

void HeadballController::setMove(int move) {
  move = std::clamp(move, -1, 1);
  if (move == move_) return;
  // Stored even without a seat, so a later input can still carry it.
  move_ = move;
  if (amPlayer()) sendInput(nullptr);
}

void HeadballController::jump() {
  if (amPlayer()) sendInput("jump");
}

void HeadballController::kick() {
  if (amPlayer()) sendInput("kick");
}

void HeadballController::sendInput(const char* action) {
  json::Fields input{{QStringLiteral("op"), QStringLiteral("input")}, {QStringLiteral("move"), move_}};
  if (action) input.append({QString::fromLatin1(action), true});
  sendFields(input);
}

void HeadballController::challenge(const QString& target) {
  sendFields({{QStringLiteral("op"), QStringLiteral("challenge")}, {QStringLiteral("target"), target}});
}

void HeadballController::accept() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("accept")}}); }

void HeadballController::decline() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("decline")}}); }

void HeadballController::restart() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("reset")}}); }

}  // namespace tavrune
