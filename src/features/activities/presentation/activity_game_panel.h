#pragma once

#include "core/voice_session/voice_types.h"

#include <QFrame>

namespace tavrune {

class VoiceSession;

// The card of a running game activity whose key names no game this client
// can open: who hosts it, the host's stop button, and "act_unsupported".
class ActivityGamePanel : public QFrame {
  Q_OBJECT
 public:
  ActivityGamePanel(GameActivitySession game, VoiceSession& session, QWidget* parent = nullptr);

  const GameActivitySession& game() const { return game_; }

 private:
  GameActivitySession game_;
};

// The card shown for a running activity of `channelId`: a board game's or a
// game room's entry panel for its key; global-match keys and the other games join here as they
// are built, until then they get the activities panel.
QWidget* activityCardFor(const QString& key, const GameActivitySession& game, VoiceSession& session,
                         const QString& channelId, QWidget* parent);

}  // namespace tavrune
