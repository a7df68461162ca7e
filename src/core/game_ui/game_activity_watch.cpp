#include "core/game_ui/game_activity_watch.h"

#include "core/voice_session/voice_session.h"

namespace tavrune {

GameActivityWatch::GameActivityWatch(VoiceSession& session, QString channel, QObject* parent)
    : QObject(parent), session_(&session), channel_(std::move(channel)), seenCount_(session.gameEndedCount()) {
  connect(&session, &VoiceSession::changed, this, &GameActivityWatch::onSessionChanged);
}

void GameActivityWatch::onSessionChanged() {
  if (!session_) return;
  const int count = session_->gameEndedCount();
  if (count == seenCount_) return;
  seenCount_ = count;
  if (fired_ || session_->channelId() != channel_) return;
  fired_ = true;
  Q_EMIT ended();
}

}  // namespace tavrune
