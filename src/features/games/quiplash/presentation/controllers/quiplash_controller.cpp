#include "features/games/quiplash/presentation/controllers/quiplash_controller.h"

namespace tavrune {

QuiplashController::QuiplashController(VoiceSession& session, const QString& channel, GameSocket::TokenSource tokens,
                                       QObject* parent)
    : GameRoomSnapshotController(GameRoomRow{QStringLiteral("quiplash"), GameRoomRow::Tick::WhileCountdown, false},
                                 session, channel, std::move(tokens), parent) {
  socket().setFrameCut(&QuiplashNetState::cutFrame);
}

void QuiplashController::answer(const QString& text) {
  sendFields({{QStringLiteral("op"), QStringLiteral("answer")}, {QStringLiteral("duel"), state().duel},
              {QStringLiteral("text"), text}});
}

void QuiplashController::vote(int side) {
  sendFields({{QStringLiteral("op"), QStringLiteral("vote")}, {QStringLiteral("side"), side}});
}

void QuiplashController::next() { send(QJsonObject{{QStringLiteral("op"), QStringLiteral("next")}}); }

}  // namespace tavrune
